/*
 * Keeps the web sessions and the drawn captchas in memory, in two maps under one lock. A session,
 * found by the hash of its id, holds its last use and its current key's hash; that key hash in
 * turn finds the captcha. Expired entries are ignored when read and removed by Sweep, which runs
 * when a map is full.
 */
#include "server/web/WebSessions.h"

#include <cctype>

#include "server/common/Crypto.h"

namespace {
constexpr int64_t kSessionIdleTicks = 24 * TeskDateTime::TicksPerHour;
// A captcha lives as long as the key it belongs to can use it (the reset
// family lasts 15 minutes).
constexpr int64_t kCaptchaTicks = 15 * TeskDateTime::TicksPerMinute;

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

WebSessions::WebSessions(const TeskClock& clock, size_t maxSessions)
    : _clock(clock), _maxSessions(maxSessions) {}

// The caller must hold _lock.
void WebSessions::Sweep(int64_t now) {
    for (auto it = _sessions.begin(); it != _sessions.end();) {
        if (now - it->second.lastUseTick >= kSessionIdleTicks) {
            _captchas.erase(it->second.keyHash);
            it = _sessions.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _captchas.begin(); it != _captchas.end();) {
        it = now - it->second.madeTick >= kCaptchaTicks ? _captchas.erase(it) : std::next(it);
    }
    // Still full: drop the least recently used sessions.
    while (_sessions.size() >= _maxSessions) {
        // Runs until one place is free for the caller's new session. Needs _maxSessions to be at
        // least 1, so that the map is not empty here.
        auto oldest = _sessions.begin();
        for (auto it = _sessions.begin(); it != _sessions.end(); ++it) {
            if (it->second.lastUseTick < oldest->second.lastUseTick) oldest = it;
        }
        _captchas.erase(oldest->second.keyHash);
        _sessions.erase(oldest);
    }
}

// An expired session is not revived, though its entry may remain until a sweep.
bool WebSessions::Touch(const std::string& sessionHash) {
    std::lock_guard guard(_lock);
    int64_t now = _clock.UtcNowTick();
    auto it = _sessions.find(sessionHash);
    if (it == _sessions.end() || now - it->second.lastUseTick >= kSessionIdleTicks) return false;
    it->second.lastUseTick = now;
    return true;
}

void WebSessions::Open(const std::string& sessionHash) {
    std::lock_guard guard(_lock);
    int64_t now = _clock.UtcNowTick();
    // Opening a known session again needs no room, so nothing is dropped for it.
    if (_sessions.size() >= _maxSessions && !_sessions.count(sessionHash)) Sweep(now);
    _sessions[sessionHash].lastUseTick = now;
}

// Empty both for an unknown session and for one without a key yet.
std::string WebSessions::CurrentKey(const std::string& sessionHash) {
    std::lock_guard guard(_lock);
    auto it = _sessions.find(sessionHash);
    return it == _sessions.end() ? std::string() : it->second.keyHash;
}

void WebSessions::SetCurrentKey(const std::string& sessionHash, const std::string& keyHash) {
    std::lock_guard guard(_lock);
    Session& session = _sessions[sessionHash];
    // Setting the same key again keeps its captcha.
    if (!session.keyHash.empty() && session.keyHash != keyHash) _captchas.erase(session.keyHash);
    session.keyHash = keyHash;
    session.lastUseTick = _clock.UtcNowTick();
}

void WebSessions::SetCaptcha(const std::string& keyHash, const std::string& code) {
    std::lock_guard guard(_lock);
    int64_t now = _clock.UtcNowTick();
    if (_captchas.size() >= _maxSessions) Sweep(now);
    _captchas[keyHash] = Captcha{code, now};
}

std::optional<std::string> WebSessions::PeekCaptcha(const std::string& keyHash) {
    std::lock_guard guard(_lock);
    auto it = _captchas.find(keyHash);
    if (it == _captchas.end() || _clock.UtcNowTick() - it->second.madeTick >= kCaptchaTicks)
        return std::nullopt;
    return it->second.code;
}

// One try per captcha: it is erased after a wrong answer too, so the client must draw another.
bool WebSessions::CheckCaptcha(const std::string& keyHash, std::string_view answer) {
    std::lock_guard guard(_lock);
    auto it = _captchas.find(keyHash);
    if (it == _captchas.end()) return false;
    bool live = _clock.UtcNowTick() - it->second.madeTick < kCaptchaTicks;
    // Only the answer is put in upper case, so a stored code must have no lower-case letters to
    // match. The comparison must precede the erase, which invalidates `it`.
    bool right = ServerCrypto::ConstantTimeEquals(Upper(answer), it->second.code);
    _captchas.erase(it);
    return live && right;
}
