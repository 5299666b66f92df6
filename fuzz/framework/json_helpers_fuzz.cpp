// TeskJson on any text: parsing fails only with parse_error (TryParse gives
// none instead), a parsed document written and parsed again is the same
// document, and the forgiving getters never throw.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/json/TeskJson.h"
#include "support/FuzzCheck.h"

namespace {

// Calls each getter whatever the member's type, and also on nodes that are not objects. The
// results are dropped because only returning matters here; an exception would escape and fail the
// run.
void ReadEveryWay(const JsonNode& node, std::string_view key) {
    (void)TeskJson::GetString(node, key, "d");
    (void)TeskJson::GetInt(node, key, 7);
    (void)TeskJson::GetUInt(node, key, 7);
    (void)TeskJson::GetFloat(node, key, 7.0f);
    (void)TeskJson::GetDouble(node, key, 7.0);
    (void)TeskJson::GetLong(node, key, 7);
    (void)TeskJson::GetBoolInt(node, key);
    int32_t value = 0;
    const bool found = TeskJson::GetIfFound(node, key, value);
    // Starting from 0 shows whether a failed lookup wrote to the output; when something was found,
    // any value is accepted.
    FUZZ_CHECK(found || value == 0, "GetIfFound leaves 0 when nothing is found");
    // The defaults are checked only for an absent member. What a getter gives for a present member
    // of another type is left open.
    if (!TeskJson::Find(node, key)) {
        FUZZ_CHECK(TeskJson::GetInt(node, key, 7) == 7, "an absent member gives the default");
        FUZZ_CHECK(TeskJson::GetString(node, key, "d") == "d", "an absent member gives the default");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Called outside the try block, so an exception from TryParse itself is a failure, even a
    // parse_error.
    const auto tried = TeskJson::TryParse(text);
    bool parsed = false;
    try {
        const JsonNode node = TeskJson::Parse(text);
        parsed = true;
        // The test of tried comes first, so an empty result fails the check without being
        // dereferenced.
        FUZZ_CHECK(tried && *tried == node, "TryParse and Parse agree");
    } catch (const JsonNode::parse_error&) {
        FUZZ_CHECK(!tried, "TryParse gives none where Parse fails");
    }
    // Past this point tried is known to hold a document, because the check after Parse succeeded.
    if (!parsed) return 0;
    const JsonNode& node = *tried;

    const std::string written = TeskJson::ToText(node);
    const auto again = TeskJson::TryParse(written);
    FUZZ_CHECK(again.has_value(), "written JSON parses: " + written);
    FUZZ_CHECK(*again == node, "written JSON reads back the same: " + written);
    // Equal documents could still be written differently, so the text is compared in addition to
    // the nodes.
    FUZZ_CHECK(TeskJson::ToText(*again) == written, "writing is stable: " + written);

    (void)TeskJson::TextForm(node);
    // Fixed keys reach the getters even when the root is an array, a number or null, where there
    // are no member names to try.
    ReadEveryWay(node, "");
    ReadEveryWay(node, "a");
    if (node.is_object()) {
        // The document's own keys make sure that present members of each type are read. Only the
        // top level is walked.
        for (const auto& [key, value] : node.items()) {
            ReadEveryWay(node, key);
            (void)TeskJson::TextForm(value);
        }
    }
    return 0;
}
