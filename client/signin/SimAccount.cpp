/*
 * Converts a parsed account list to SimAccount values in list order, passing over unusable entries
 * instead of rejecting the whole list.
 */
#include "client/signin/SimAccount.h"

#include "framework/json/TeskJson.h"

std::vector<SimAccount> SimAccount::ListFromJson(const JsonNode& node) {
    std::vector<SimAccount> accounts;
    if (!node.is_array()) return accounts;
    for (const JsonNode& item : node) {
        if (!item.is_object()) continue;
        SimAccount account;
        account.sub = TeskJson::GetString(item, "sub", "");
        account.email = TeskJson::GetString(item, "email", "");
        account.name = TeskJson::GetString(item, "name", "");
        // A missing email or name is kept as an empty string.
        if (!account.sub.empty()) accounts.push_back(std::move(account));
    }
    return accounts;
}
