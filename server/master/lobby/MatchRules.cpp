#include "server/master/lobby/MatchRules.h"

#include <cmath>
#include <vector>

#include "framework/encoding/TeskUtf8.h"

namespace MatchRules {
namespace {

bool OpenOrEqual(int32_t a, int32_t b) {
    return a == 0 || b == 0 || a == b;
}

ThaiChessPlaySide Other(ThaiChessPlaySide side) {
    switch (side) {
        case ThaiChessPlaySide::Player1:
            return ThaiChessPlaySide::Player2;
        case ThaiChessPlaySide::Player2:
            return ThaiChessPlaySide::Player1;
        default:
            return ThaiChessPlaySide::None;
    }
}

bool LimitHolds(int32_t limit, double difference) {
    return limit <= 0 || static_cast<double>(limit) >= difference;
}

// The code points of well-formed UTF-8 with their byte offsets.
struct CodePoint {
    char32_t value;
    size_t begin;
    size_t end;
};

std::vector<CodePoint> Decode(const std::string& text) {
    std::vector<CodePoint> points;
    size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (at + length > text.size()) length = text.size() - at;
        char32_t value = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t i = 1; i < length; ++i)
            value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        points.push_back({value, at, at + length});
        at += length;
    }
    return points;
}

bool IsCombining(char32_t c) {
    return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E) ||
           (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F);
}

// เ แ โ ใ ไ come before the consonant they are read after.
bool IsThaiLeadingVowel(char32_t c) {
    return c >= 0x0E40 && c <= 0x0E44;
}

}  // namespace

bool Compatible(const Seeker& a, const Seeker& b) {
    const FindInfo& x = a.find;
    const FindInfo& y = b.find;
    if (!OpenOrEqual(x._channelId, y._channelId)) return false;
    if (x._playSide != ThaiChessPlaySide::None && y._playSide != ThaiChessPlaySide::None &&
        x._playSide == y._playSide)
        return false;
    if (!OpenOrEqual(x._thinkTimeMinute, y._thinkTimeMinute)) return false;
    if (x._ratingType != RatingType::None && y._ratingType != RatingType::None &&
        x._ratingType != y._ratingType)
        return false;
    const double difference = std::fabs(a.points - b.points);
    return LimitHolds(x._limitDiffPoint, difference) && LimitHolds(y._limitDiffPoint, difference);
}

bool WithinLimit(const FindInfo& owner, double ownerPoints, double joinerPoints) {
    return LimitHolds(owner._limitDiffPoint, std::fabs(ownerPoints - joinerPoints));
}

Terms Agree(const FindInfo& a, const FindInfo& b) {
    Terms terms;
    const int32_t channel = a._channelId != 0 ? a._channelId : b._channelId;
    terms.channel = channel != 0 ? channel : 1;
    const int32_t minutes = a._thinkTimeMinute != 0 ? a._thinkTimeMinute : b._thinkTimeMinute;
    terms.thinkMinutes = minutes > 0 ? minutes : 10;
    terms.isNoRate = a._ratingType == RatingType::NoRate || b._ratingType == RatingType::NoRate;
    terms.sideA = a._playSide != ThaiChessPlaySide::None ? a._playSide : Other(b._playSide);
    terms.sideB = b._playSide != ThaiChessPlaySide::None ? b._playSide : Other(a._playSide);
    return terms;
}

Terms Alone(const FindInfo& a) {
    return Agree(a, FindInfo{});
}

std::string CutName(std::string_view raw, size_t maxCodePoints) {
    const std::string text = TeskUtf8::Sanitize(raw);
    const std::vector<CodePoint> points = Decode(text);
    if (points.size() <= maxCodePoints) return text;
    size_t keep = maxCodePoints;
    // Never keep a letter whose marks would be cut off: go back to the
    // start of its cluster.
    while (keep > 0 && IsCombining(points[keep].value)) --keep;
    // A leading vowel belongs with the letter after it.
    while (keep > 0 && IsThaiLeadingVowel(points[keep - 1].value)) --keep;
    return text.substr(0, keep == 0 ? 0 : points[keep - 1].end);
}

}  // namespace MatchRules
