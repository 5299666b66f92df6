#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "framework/json/TeskJson.h"
#include "home/load/CatalogueKind.h"

// The catalogue documents kept in the persistent data folder between runs,
// each with the version the server gave it. A document is used again only
// while the login metadata names the same, non-empty version.
class CatalogueCache {
public:
    explicit CatalogueCache(std::filesystem::path dir) : _dir(std::move(dir)) {}

    std::filesystem::path PathOf(CatalogueKind kind) const { return _dir / InfoOf(kind).fileName; }

    // The cached document when it exists, parses, holds an "arr" array and
    // its "version" equals `version` as text. An empty version never matches
    // (a file and a server that both lack one would otherwise keep the file
    // for ever). A file that cannot be read is logged and gives nothing.
    std::optional<JsonNode> Read(CatalogueKind kind, const std::string& version) const;

    // Writes the document with `version` in its "version" member, replacing
    // the old file in one step (a crash leaves the old or the new file, never
    // a part). Nothing is written for an empty version; false on failure.
    bool Write(CatalogueKind kind, const JsonNode& document, const std::string& version) const;

    // The version the login metadata gives a catalogue ("" when none).
    static std::string VersionOf(const std::optional<JsonNode>& metadata, CatalogueKind kind);

private:
    std::filesystem::path _dir;
};
