// Every binary reader of the player data on any payload: the first input byte
// picks the reader, the rest is the received payload, read record after
// record until it ends or fails. A reader fails only with TeskByteError, and
// a record it read, written and read again, writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/items/ChaItem.h"
#include "data/player/ChaStats.h"
#include "data/player/ClientRoomChaInfo.h"
#include "data/player/ClientRoomInfo.h"
#include "data/player/EndGameData.h"
#include "data/player/FindInfo.h"
#include "data/player/RequestRoomInfo.h"
#include "data/player/RoomSettings.h"
#include "data/units/Currency.h"
#include "data/units/Unit.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/json/TeskJson.h"
#include "support/FuzzCatalogue.h"
#include "support/FuzzCheck.h"
#include "support/RecordSelectors.h"

namespace {

using fuzzsupport::FuzzCatalogue;

// Renders bytes for the failure messages, high digit first, so that a failing record can be read
// from the report.
std::string Hex(const ByteArray& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// Reads one record from the reader and gives its encoding, or none when the
// reader kept nothing.
using ReadOne = std::function<std::optional<ByteArray>(TeskByte&)>;

// The encoding of what was read must read back to the same encoding.
void CheckStable(const char* name, const ByteArray& written, const ReadOne& read) {
    // Comparing encodings instead of records means that the record types need no equality of their
    // own. The first payload may differ from its encoding; only what ToByteData and its relatives
    // wrote has to be stable.
    TeskByte again(written);
    std::optional<ByteArray> rewritten;
    try {
        rewritten = read(again);
    } catch (const TeskByteError& e) {
        // A TeskByteError is a failure here, because these bytes came from the record's own
        // writer. For the raw payload the entry point accepts the same error.
        FUZZ_CHECK(false, std::string(name) + " cannot read its own bytes " + Hex(written) + ": " + e.what());
    }
    // Checked before the comparison, which dereferences the optional.
    FUZZ_CHECK(rewritten.has_value(), std::string(name) + " drops its own record " + Hex(written));
    FUZZ_CHECK(*rewritten == written,
               std::string(name) + " changes its own record:\n  " + Hex(written) + "\n  " + Hex(*rewritten));
}

// Adapts a reader that returns an optional record to ReadOne: an empty result stays empty and a
// record becomes its encoding. Record must be named by the caller, while the type of the lambda is
// deduced.
template <class Record, class Read>
ReadOne Optional(Read read) {
    return [read](TeskByte& reader) -> std::optional<ByteArray> {
        const std::optional<Record> record = read(reader);
        if (!record) return std::nullopt;
        return record->ToByteData();
    };
}

// One selectable reader; the name appears only in failure messages.
struct Case {
    const char* name;
    ReadOne read;
};

const std::vector<Case>& Cases() {
    // The lambdas in the static table refer to this catalogue after the call returns, so the
    // object behind Get() must live as long as the table is used.
    const FuzzCatalogue& c = FuzzCatalogue::Get();
    // The position in this table is the selector. Inserting or reordering entries changes which
    // reader a saved input reaches, and a new entry also needs BinaryRecord::Count to grow, or the
    // check in the entry point fails.
    static const std::vector<Case> cases = {
        {"Unit",
         [](TeskByte& reader) -> std::optional<ByteArray> {
             // Unit is filled in place and has no empty result, so a refusal can only show as an
             // exception.
             Unit unit;
             unit.FromByteData(reader);
             return unit.ToByteData();
         }},
        {"Currency", Optional<Currency>([](TeskByte& r) { return Currency::CreateFromByteData(r); })},
        {"ChaItem", Optional<ChaItem>([&c](TeskByte& r) { return ChaItem::CreateFromByteData(r, c.items); })},
        {"ChaItem dictionary",
         [&c](TeskByte& reader) -> std::optional<ByteArray> {
             // Both passes of CheckStable use the same catalogue items and clock, so a difference
             // between the two encodings does not come from a different catalogue.
             return ChaItem::DicToByteData(ChaItem::CreateDicFromByteData(reader, c.items, c.clock));
         }},
        {"ChaStats", Optional<ChaStats>([](TeskByte& r) { return ChaStats::CreateFromByteData(r); })},
        {"FindInfo",
         [](TeskByte& reader) -> std::optional<ByteArray> {
             return FindInfo::CreateFromByteData(reader).ToByteData();
         }},
        {"RoomSettings",
         Optional<RoomSettings>([](TeskByte& r) { return RoomSettings::CreateFromByteData(r); })},
        {"RequestRoomInfo",
         Optional<RequestRoomInfo>([](TeskByte& r) { return RequestRoomInfo::CreateFromByteData(r); })},
        {"ClientRoomChaInfo",
         Optional<ClientRoomChaInfo>([](TeskByte& r) { return ClientRoomChaInfo::CreateFromByteData(r); })},
        {"ClientRoomChaInfo list",
         [](TeskByte& reader) -> std::optional<ByteArray> {
             // A fresh list for each read keeps entries of an earlier record out of this encoding.
             std::vector<ClientRoomChaInfo> list;
             ClientRoomChaInfo::ListFromByteData(reader, list);
             return ClientRoomChaInfo::ListToByteData(list);
         }},
        {"ClientRoomChaInfo dictionary",
         [](TeskByte& reader) -> std::optional<ByteArray> {
             return ClientRoomChaInfo::DicToByteData(ClientRoomChaInfo::CreateDicFromByteData(reader));
         }},
        {"ClientRoomInfo",
         Optional<ClientRoomInfo>([](TeskByte& r) { return ClientRoomInfo::CreateFromByteData(r); })},
        {"ClientRoomInfo list",
         [](TeskByte& reader) -> std::optional<ByteArray> {
             std::vector<ClientRoomInfo> list;
             ClientRoomInfo::ListFromByteData(reader, list);
             return ClientRoomInfo::ListToByteData(list);
         }},
        {"EndGameData",
         Optional<EndGameData>([](TeskByte& r) { return EndGameData::CreateFromByteData(r); })},
    };
    return cases;
}

}  // namespace

// Runs one input: picks a reader, then alternates between reading a record from the payload and
// checking that its encoding is stable. Returning 0 is the normal end, also for a payload the
// reader refuses.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is no selector, and data[0] would be out of range.
    if (size == 0) return 0;
    const auto& cases = Cases();
    FUZZ_CHECK(cases.size() == static_cast<size_t>(fuzzsupport::BinaryRecord::Count),
               "one reader per selector");
    // The modulo makes any byte a valid choice: with the 14 readers above, 17 selects index 3, the
    // "ChaItem dictionary" reader.
    const Case& chosen = cases[data[0] % cases.size()];
    TeskByte reader(ByteArray(data + 1, data + size));
    // The limit of eight records bounds the work for one input, even if a reader returns without
    // consuming anything.
    for (int record = 0; record < 8 && reader.Size() > 0; ++record) {
        std::optional<ByteArray> written;
        try {
            written = chosen.read(reader);
        } catch (const TeskByteError&) {
            // A refused payload is an expected result, and the rest is not read after it.
            // Exceptions of other types are not caught, so the fuzzer reports them as crashes.
            return 0;
        }
        // An empty result means that the reader dropped the record, which is allowed for raw
        // input; the loop goes on with the next one.
        if (written) CheckStable(chosen.name, *written, chosen.read);
    }
    return 0;
}
