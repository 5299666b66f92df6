/*
 * Keeps the preferences as one JSON object in memory and stores them in a file on request. Init
 * sets the path, Load replaces the object from the file, setters change memory and mark it dirty,
 * and Save writes only when dirty. The public methods share a single state and hold its lock for
 * their whole run.
 */
#include "framework/lang/TeskPref.h"

#include <mutex>
#include <system_error>

#include "framework/json/TeskJson.h"
#include "framework/log/TeskLog.h"

namespace {

struct PrefState {
    // Guards the other fields. It is not recursive, so a method holding it must not call another
    // public TeskPref method.
    std::mutex _lock;
    std::filesystem::path _filePath;
    // Must stay a JSON object, because the setters index it by key; Load checks this before
    // accepting a file.
    JsonNode _prefNode = JsonNode::object();
    bool _isDirty = false;
};

PrefState& State() {
    static PrefState state;
    return state;
}

// A store file that exists but cannot be used: start empty and let the next
// save replace the file.
void ResetUnreadableStore(PrefState& state, const std::string& reason) {
    TeskLog::Log(LogLevel::Error, "[TeskPref]\t" + state._filePath.string() + " " + reason +
                                      "; the preferences start empty and the next save replaces the file");
    state._prefNode = JsonNode::object();
    // Marked dirty so that Save replaces the file even if no preference is set in between. The
    // caller must already hold the lock.
    state._isDirty = true;
}

}  // namespace

// Only records the path. Values already in memory stay, and nothing is read until Load.
void TeskPref::Init(const std::filesystem::path& filePath) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._filePath = filePath;
}

void TeskPref::Load() {
    auto& state = State();
    std::lock_guard lock(state._lock);
    try {
        auto node = TeskJson::ParseFromFile(state._filePath);
        // Without a node, the values in memory and the dirty flag stay as they are.
        if (!node) return;
        if (!node->is_object()) {
            ResetUnreadableStore(state, "does not hold a JSON object");
            return;
        }
        // Replaces the whole object, so changes not yet saved are lost.
        state._prefNode = std::move(*node);
        state._isDirty = false;
    } catch (const JsonNode::parse_error& error) {
        ResetUnreadableStore(state, std::string("does not parse (") + error.what() + ")");
    } catch (const std::system_error& error) {
        ResetUnreadableStore(state, std::string("cannot be read (") + error.what() + ")");
    }
}

void TeskPref::Save() {
    auto& state = State();
    std::lock_guard lock(state._lock);
    if (!state._isDirty) return;
    if (state._filePath.empty()) {
        // The flag stays set here, so a Save after Init still writes these values.
        TeskLog::Log(LogLevel::Error, "[TeskPref]\tSave before Init: no file to write");
        return;
    }
    TeskJson::SaveToFile(state._filePath, TeskJson::ToText(state._prefNode));
    // Cleared only after the write: if SaveToFile throws, the changes still count as unsaved.
    state._isDirty = false;
}

void TeskPref::Clear() {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._prefNode = JsonNode::object();
    state._isDirty = true;
}

// Removes only the file. The values in memory and the dirty flag stay, so a later Save of changed
// values creates it again. A file that is already gone is no error.
void TeskPref::Delete() {
    auto& state = State();
    std::lock_guard lock(state._lock);
    if (!state._filePath.empty()) std::filesystem::remove(state._filePath);
}

void TeskPref::DeleteKey(std::string_view key) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._prefNode.erase(std::string(key));
    // Set even when the key was absent, so the next Save may write unchanged content.
    state._isDirty = true;
}

void TeskPref::SetString(std::string_view key, const std::string& val) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._prefNode[std::string(key)] = val;
    state._isDirty = true;
}

void TeskPref::SetInt(std::string_view key, int32_t val) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._prefNode[std::string(key)] = val;
    state._isDirty = true;
}

void TeskPref::SetFloat(std::string_view key, float val) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    state._prefNode[std::string(key)] = TeskJson::FromFloat(val);
    state._isDirty = true;
}

// Returns a copy, which remains valid once the lock is released and other threads change the
// store.
std::string TeskPref::GetString(std::string_view key, const std::string& defVal) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    return TeskJson::GetString(state._prefNode, key, defVal);
}

int32_t TeskPref::GetInt(std::string_view key, int32_t defVal) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    return TeskJson::GetInt(state._prefNode, key, defVal);
}

float TeskPref::GetFloat(std::string_view key, float defVal) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    return TeskJson::GetFloat(state._prefNode, key, defVal);
}

// Tests presence only; the type of the stored value plays no part.
bool TeskPref::HasKey(std::string_view key) {
    auto& state = State();
    std::lock_guard lock(state._lock);
    return TeskJson::Find(state._prefNode, key) != nullptr;
}

bool TeskPref::IsDirty() {
    auto& state = State();
    std::lock_guard lock(state._lock);
    return state._isDirty;
}
