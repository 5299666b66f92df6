/*
 * Records which keys of one JSON entry are read and reports the others. An audit makes itself the
 * thread's current one when constructed and restores the outer one when destroyed, so the static
 * Note functions reach the innermost audit without being handed it. Messages pass through Report,
 * which drops them unless the engine is in strict mode.
 */
#include "platform/engine/scene/TemplateAudit.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"

namespace platform {

namespace {

// The innermost audit of this thread. Audits nest (a component applied
// while a node is audited) and live only while one entry is applied.
thread_local TemplateAudit* t_current = nullptr;

}  // namespace

// Keeps only a pointer to entry, which must outlive the audit. _outer takes the previous audit
// before the body replaces it.
TemplateAudit::TemplateAudit(Engine& engine, const JsonNode& entry, std::string file, std::string nodePath,
                             std::string what)
    : _engine(&engine),
      _entry(&entry),
      _file(std::move(file)),
      _nodePath(std::move(nodePath)),
      _what(std::move(what)),
      _outer(t_current) {
    t_current = this;
}

TemplateAudit::~TemplateAudit() {
    t_current = _outer;
}

TemplateAudit* TemplateAudit::Current() {
    return t_current;
}

void TemplateAudit::NoteRead(const JsonNode& node, std::string_view key) {
    // Compared by address, so reads of a nested object or of a copy of the entry do not count.
    if (t_current && &node == t_current->_entry) t_current->_read.emplace(key);
}

void TemplateAudit::NoteMalformed(const JsonNode& node, std::string_view key, std::string_view expected) {
    if (!t_current || &node != t_current->_entry) return;
    // A key that is absent is printed as "null".
    const JsonNode* value = TeskJson::Find(node, key);
    t_current->Report("malformed value of \"" + std::string(key) + "\" (expected " + std::string(expected) +
                      "): " + (value ? TeskJson::ToText(*value) : std::string("null")));
}

void TemplateAudit::NoteUnresolved(std::string_view key, std::string_view value) {
    if (!t_current) return;
    t_current->Report("\"" + std::string(key) + "\": \"" + std::string(value) + "\" does not resolve");
}

void TemplateAudit::Finish() {
    if (!_entry->is_object()) return;
    for (auto it = _entry->begin(); it != _entry->end(); ++it) {
        // Keys passed to Allow are in _read too and are therefore not reported.
        if (_read.find(it.key()) == _read.end()) Report("unknown key \"" + it.key() + "\"");
    }
}

std::string TemplateAudit::Where() const {
    std::string where = _file.empty() ? std::string("(built from code)") : _file;
    where += ": " + (_nodePath.empty() ? std::string("(root)") : _nodePath);
    if (!_what.empty()) where += ": " + _what;
    return where;
}

void TemplateAudit::Report(const std::string& message) const {
    if (_engine->IsStrictTemplates()) _engine->ReportError(Where() + ": " + message);
}

}  // namespace platform
