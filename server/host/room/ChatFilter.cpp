/*
 * Decides whether a chat message may be sent, by its length in code points and its words, and how
 * often a member may send one.
 */
#include "server/host/room/ChatFilter.h"

#include <algorithm>

#include "framework/encoding/TeskUtf8.h"

ChatFilter::ChatFilter(const std::vector<std::string>& refusedWords) : _words(refusedWords) {}

int64_t ChatFilter::CodePoints(std::string_view text) {
    if (!TeskUtf8::IsValid(TeskUtf8::AsBytes(text))) return -1;
    // Every byte but a continuation byte starts a code point.
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::string ChatFilter::Normalise(std::string_view text) {
    return TeskRefusedWords::Normalise(text);
}

bool ChatFilter::IsAllowed(std::string_view text) const {
    const int64_t count = CodePoints(text);
    if (count < 1 || count > static_cast<int64_t>(MAX_CODE_POINTS)) return false;
    return !_words.IsRefused(text);
}

bool ChatBucket::Take(int64_t nowMs) {
    // The first call finds the full burst, and a clock that steps back adds nothing. After five
    // messages at 0 ms, one at 500 ms has 0.5 tokens and is refused; at 1000 ms it passes.
    if (_lastMs != INT64_MIN && nowMs > _lastMs)
        _tokens = std::min(5.0, _tokens + (nowMs - _lastMs) / 1000.0);
    if (_lastMs == INT64_MIN || nowMs > _lastMs) _lastMs = nowMs;
    if (_tokens < 1.0) return false;
    _tokens -= 1.0;
    return true;
}
