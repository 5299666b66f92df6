#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/util/TeskClock.h"

// In-memory state of the browser-style sessions (cookie "tc_sid"): the
// session's current access key and the captcha drawn for each live key.
// Sessions are keyed by the SHA-256 of their id, captchas by the key's hash;
// nothing here is written to disk. Idle sessions expire after 24 hours and
// the tables are bounded.
class WebSessions {
public:
    explicit WebSessions(const TeskClock& clock, size_t maxSessions = 200000);

    // True when a session with this hash is live (and marks it used).
    bool Touch(const std::string& sessionHash);
    // Creates (or refreshes) the session.
    void Open(const std::string& sessionHash);
    // The session's current access key hash ("" when none).
    std::string CurrentKey(const std::string& sessionHash);
    // Binds a new current key, dropping the previous key's captcha.
    void SetCurrentKey(const std::string& sessionHash, const std::string& keyHash);

    // A new captcha code for the key (replacing the previous one).
    void SetCaptcha(const std::string& keyHash, const std::string& code);
    // The code drawn for the key, when one is live and not consumed.
    std::optional<std::string> PeekCaptcha(const std::string& keyHash);
    // Checks `answer` case-insensitively in constant time. A wrong answer
    // consumes the captcha; a right one removes it (the caller marks the key
    // verified). False when no live captcha exists.
    bool CheckCaptcha(const std::string& keyHash, std::string_view answer);

private:
    struct Session {
        std::string keyHash;
        int64_t lastUseTick = 0;
    };
    struct Captcha {
        std::string code;
        int64_t madeTick = 0;
    };
    void Sweep(int64_t now);

    const TeskClock& _clock;
    const size_t _maxSessions;
    std::mutex _lock;
    std::unordered_map<std::string, Session> _sessions;
    std::unordered_map<std::string, Captcha> _captchas;
};
