/*
 * Looks up a JSON member, with one static null node standing in for absent ones so that the
 * returned reference stays valid.
 */
#include "data/common/TCDataJson.h"

const JsonNode& TCDataJson::Member(const JsonNode& node, std::string_view key) {
    static const JsonNode absent;
    const JsonNode* member = TeskJson::Find(node, key);
    return member ? *member : absent;
}
