#pragma once

#include <set>
#include <string>
#include <string_view>

#include "framework/json/TeskJsonFwd.h"

namespace platform {

class Engine;

// Watches the properties of one template entry (a node or a component)
// while they are read, so that a strict build can name what it did not
// understand: a key nobody read, a value of the wrong shape, a reference
// that does not resolve. The readers (TemplateProps, the UI toolkit's
// asset and reference lookups) tell the audit of the entry being applied on
// this thread; without one they say nothing.
//
// Strict mode is the engine's (Engine::SetStrictTemplates): on in tests and
// debug builds, off in release builds, which keep the forgiving defaults.
class TemplateAudit {
public:
    // Where the entry comes from, for the messages: the file ("UI/PopupOk",
    // "Scene/Test") and the node path inside it ("Dialog/ContentPanel/OkBt").
    TemplateAudit(Engine& engine, const JsonNode& entry, std::string file, std::string nodePath,
                  std::string what);
    ~TemplateAudit();
    TemplateAudit(const TemplateAudit&) = delete;
    TemplateAudit& operator=(const TemplateAudit&) = delete;

    // The audit of the entry being applied on this thread, or nullptr.
    static TemplateAudit* Current();

    // A reader looked at `key` of `node` (ignored unless it is the entry).
    static void NoteRead(const JsonNode& node, std::string_view key);
    // The value of `key` is present but not what the reader expects.
    static void NoteMalformed(const JsonNode& node, std::string_view key, std::string_view expected);
    // A value that names something (an asset, an object, a style) that does
    // not exist.
    static void NoteUnresolved(std::string_view key, std::string_view value);

    // Keys that are read by the builder itself, not by the reader.
    void Allow(std::string_view key) { _read.emplace(key); }
    // Reports every key of the entry that nobody read. Called once the entry
    // has been applied.
    void Finish();

    // "UI/PopupOk: Dialog/ContentPanel/OkBt: Image: "
    std::string Where() const;

private:
    void Report(const std::string& message) const;

    Engine* _engine;
    const JsonNode* _entry;
    std::string _file;
    std::string _nodePath;
    std::string _what;
    std::set<std::string, std::less<>> _read;
    TemplateAudit* _outer;
};

}  // namespace platform
