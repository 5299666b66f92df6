/*
 * Gives the data tests a common base: fixed clocks, conversion between bytes and hex text, payload
 * readers, JSON parsing and the sample item catalogue. ToHex output can be passed back to Hex,
 * since the spaces it adds are skipped there.
 */
#pragma once

#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "data/items/CommandItem.h"
#include "data/items/ItemBase.h"
#include "data/items/ModelItem.h"
#include "framework/encoding/ByteArray.h"
#include "framework/encoding/TeskByte.h"
#include "framework/json/TeskJson.h"
#include "framework/util/TeskClock.h"
#include "framework/util/TeskDateTime.h"
#include "tests/samples/RecordSamples.h"

namespace datatest {

// 2024-01-01T00:00:00Z, the "now" of every test clock.
inline constexpr int64_t NOW = 638'396'640'000'000'000;
// HOUR and DAY are in clock ticks like NOW, so they can be added to it directly: NOW + DAY is
// 638397504000000000.
inline constexpr int64_t HOUR = TeskDateTime::TicksPerHour;
inline constexpr int64_t DAY = TeskDateTime::TicksPerDay;

inline TeskManualClock ClockAt(int64_t tick) {
    return TeskManualClock(TeskDateTime::FromTick(tick));
}

// "0A ff 00" -> bytes; white space is ignored.
inline ByteArray Hex(std::string_view text) {
    ByteArray bytes;
    // -1 means no digit is waiting; 0 could not say that, being a valid high digit. For "0A" the
    // first digit stores 0 and the second gives 0 * 16 + 10 = 10.
    int high = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Callers must pass hex digits in pairs: other characters are not rejected, and a single
        // digit left at the end adds no byte.
        const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

inline std::string ToHex(const ByteArray& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The separator goes before each byte but the first, so the text has no trailing space.
        if (i) text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// A reader over a received payload, as a message handler gets it.
inline TeskByte Reader(ByteArray bytes) {
    TeskByte reader;
    reader.Attach(std::move(bytes));
    return reader;
}

inline ByteArray Concat(std::initializer_list<ByteArray> parts) {
    ByteArray all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline JsonNode Json(std::string_view text) {
    return TeskJson::Parse(text);
}

// A small item catalogue: 1 pawn model, 2 command item (ResetStats),
// 3 board model, 12 knight model.
inline ItemDic Catalogue() {
    return recordsamples::Catalogue();
}

}  // namespace datatest
