#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/lang/LangIndex.h"
#include "framework/lang/TeskSid.h"

// The current language table: string ids ("SID_OK") and server string ids
// (TeskSid) to display text. Used from the main thread.
class TeskLang {
public:
    // Returns the text of a packaged resource ("Lang/en"), or none when there
    // is no such resource.
    using ResourceSource = std::function<std::optional<std::string>(std::string_view resourcePath)>;

    // Replaces the table with the members of the JSON object `langJson`. The
    // empty id always maps to "". Text that is not a JSON object leaves only
    // the empty id and logs an error; returns false then.
    static bool LoadLanguage(std::string_view langJson);
    // Loads the resource "Lang/{lang}" through the resource source. When the
    // resource does not exist the current table stays and false is returned.
    static bool LoadLanguageResource(std::string_view lang);

    // The text of `strId`; "" when the table does not hold it.
    static std::string Translate(std::string_view strId);
    // The text of a server string id; "" for a member without an id or a
    // number that names no member.
    static std::string Translate(TeskSid sid);
    // The string id of a server string id ("" when it has none).
    static std::string_view SidToStrId(TeskSid sid);

    // Index of a language code, ignoring case; 0 (en) when none matches.
    static int32_t GetLangIndex(std::string_view lang);
    // Language code of an index; the decimal text for a value that names no language.
    static std::string GetLang(int32_t ind);

    // Where LoadLanguageResource reads from. The default reads
    // `<resource dir>/<path>.json` (or `<path>` when that exists as given).
    static void SetResourceSource(ResourceSource source);
    // The folder of the default source; "resources" until set.
    static void SetResourceDir(const std::filesystem::path& dir);
};
