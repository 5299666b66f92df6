/*
 * Keeps catalogue documents on disk and hands one back only when its stored version equals the one
 * asked for. VersionOf takes that version from the login metadata, and the same text goes to Read
 * before a request and to Write after a reply. A failure in the read or write steps ends in a log
 * line and an empty result, so a caller can fall back to the server.
 */
#include "home/load/CatalogueCache.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "framework/log/TeskLog.h"

std::optional<JsonNode> CatalogueCache::Read(CatalogueKind kind, const std::string& version) const {
    if (version.empty()) return std::nullopt;
    const std::filesystem::path path = PathOf(kind);
    std::error_code ec;
    // A missing file is an ordinary miss: the error_code overload does not throw, and nothing is
    // logged.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + path.string());
        std::ostringstream text;
        text << in.rdbuf();
        auto node = TeskJson::TryParse(text.str());
        if (!node || !node->is_object()) throw std::runtime_error(path.string() + " is not a JSON object");
        auto versionIt = node->find("version");
        if (versionIt == node->end()) return std::nullopt;
        // Write stores the version as a string, but any other JSON type is turned to text just as
        // VersionOf does, so both sides compare in one form.
        const std::string cached =
            versionIt->is_string() ? versionIt->get<std::string>() : TeskJson::ToText(*versionIt);
        if (cached != version) return std::nullopt;
        auto arr = node->find("arr");
        if (arr == node->end() || !arr->is_array())
            throw std::runtime_error(path.string() + " has no \"arr\" array");
        return node;
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("Load cache file error: ") + e.what());
        return std::nullopt;
    }
}

bool CatalogueCache::Write(CatalogueKind kind, const JsonNode& document, const std::string& version) const {
    if (version.empty() || !document.is_object()) return false;
    try {
        // The version is set on a copy, which leaves the caller's document as it was and replaces
        // any "version" the server put in it.
        JsonNode copy = document;
        copy["version"] = version;
        std::filesystem::create_directories(_dir);
        TeskJson::SaveToFile(PathOf(kind), TeskJson::ToText(copy));
        return true;
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("Save cache file error: ") + e.what());
        return false;
    }
}

std::string CatalogueCache::VersionOf(const std::optional<JsonNode>& metadata, CatalogueKind kind) {
    if (!metadata || !metadata->is_object()) return "";
    auto versions = metadata->find("version");
    if (versions == metadata->end() || !versions->is_object()) return "";
    auto it = versions->find(InfoOf(kind).versionKey);
    // A null version counts as none, and the empty result makes both Read and Write skip the
    // cache.
    if (it == versions->end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : TeskJson::ToText(*it);
}
