/*
 * Builds the lower-cased key under which names are stored, searched and compared.
 */
#include "server/master/storage/MasterStore.h"

#include <cctype>

std::string MasterStore::NameKey(std::string_view name) {
    std::string key(name);
    // tolower is undefined for negative char values, so each byte is made unsigned first.
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}
