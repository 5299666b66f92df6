/*
 * Turns one raw client payload into a HostRequest that HostRoom can act on. ReadHostRequest picks
 * the branch by the leading id byte and pulls the fields through a BoundedReader, which shares one
 * cursor between its reads and throws as soon as a read does not fit. The payload has to be used
 * up exactly at the end. A move's JSON is the one lenient part: ReadMoveJson marks it readable or
 * leaves it unreadable without failing the message.
 */
#include "server/host/protocol/HostRequest.h"

#include <exception>
#include <optional>

#include "framework/encoding/TeskUtf8.h"
#include "framework/json/TeskJson.h"

namespace {

// Bounded little-endian reads over the payload; every failure throws and
// ends in Malformed.
class BoundedReader {
public:
    // The span does not own the bytes, so the payload must outlive the reader.
    explicit BoundedReader(std::span<const uint8_t> payload) : _bytes(payload) {}

    uint8_t Byte() { return static_cast<uint8_t>(Fixed(1)); }
    int32_t Int() { return static_cast<int32_t>(static_cast<uint32_t>(Fixed(4))); }
    uint32_t UInt() { return static_cast<uint32_t>(Fixed(4)); }
    int64_t Long() { return static_cast<int64_t>(Fixed(8)); }
    // A string of at most maxBytes that is well-formed UTF-8.
    std::string Text(size_t maxBytes) {
        // The length prefix is signed and is tested for negative before any cast to size_t: FF FF
        // FF FF reads as -1 and is refused, where a cast would make it a huge size. The field's
        // limit and the bytes left are checked before anything is copied.
        const int32_t length = Int();
        if (length < 0 || static_cast<size_t>(length) > maxBytes || static_cast<size_t>(length) > Left())
            throw Bad();
        std::span<const uint8_t> bytes = _bytes.subspan(_index, static_cast<size_t>(length));
        _index += static_cast<size_t>(length);
        if (!TeskUtf8::IsValid(bytes)) throw Bad();
        return std::string(bytes.begin(), bytes.end());
    }
    // Called after the last field, so that bytes beyond the expected layout make the message
    // malformed.
    void End() const {
        if (_index != _bytes.size()) throw Bad();
    }

    struct Bad : std::exception {};

private:
    // Cannot wrap below zero, because _index moves forward only after a check that the bytes
    // exist.
    size_t Left() const { return _bytes.size() - _index; }
    uint64_t Fixed(size_t width) {
        if (Left() < width) throw Bad();
        uint64_t value = 0;
        // The lowest byte comes first: 10 27 00 00 gives 0x10 + (0x27 << 8) = 10000. The widening
        // to 64 bits before the shift keeps the upper bytes of an 8-byte value.
        for (size_t i = 0; i < width; ++i) value |= static_cast<uint64_t>(_bytes[_index + i]) << (8 * i);
        _index += width;
        return value;
    }

    std::span<const uint8_t> _bytes;
    size_t _index = 0;
};

// The ids accepted from clients. A new client message must be listed here as well as in the switch
// of ReadHostRequest, or it is dropped as Ignored before its fields are read.
bool IsKnownClientId(TCHMsgId id) {
    switch (id) {
        case TCHMsgId::CONNECT_ROOM:
        case TCHMsgId::CONNECT_MATCH:
        case TCHMsgId::PLAYER_READY:
        case TCHMsgId::CL_MOVE_CHESS:
        case TCHMsgId::CL_BOARD_COUNT:
        case TCHMsgId::CL_PIECE_COUNT:
        case TCHMsgId::CL_END_GAME:
        case TCHMsgId::CL_CHAT_MSG:
        case TCHMsgId::CL_CHA_LEAVE:
        case TCHMsgId::CL_NO_WAIT_LEAVE:
        case TCHMsgId::CL_RECONNECT:
        case TCHMsgId::CL_ENDERROR:
        case TCHMsgId::DRAW_REQ:
        case TCHMsgId::DRAW_RESP:
        case TCHMsgId::DRAW_CANCEL:
        case TCHMsgId::ADV_PYER_DRAW_REQ:
        case TCHMsgId::CONCEDE:
        case TCHMsgId::REMATCH_REQ:
        case TCHMsgId::REMATCH_RESP:
        case TCHMsgId::REMATCH_CANCEL:
        case TCHMsgId::MATCH_CANCEL:
        case TCHMsgId::ROOM_CHA_KICK:
        case TCHMsgId::CL_CHAT_TURN_ON:
        case TCHMsgId::CL_CHAT_REQ:
        case TCHMsgId::PLAY_ERROR:
        case TCHMsgId::MSG_RES:
        case TCHMsgId::SYNC_TIME:
        case TCHMsgId::REPORT:
            return true;
        default:
            return false;
    }
}

// The move's piece and target, read leniently: anything unreadable leaves
// the move unreadable (ignored), never malformed.
void ReadMoveJson(const std::string& text, HostRequest& out) {
    const std::optional<JsonNode> parsed = TeskJson::TryParse(text);
    if (!parsed || !parsed->is_object()) return;
    const JsonNode& node = *parsed;
    const auto chessId = node.find("chessId");
    const auto toX = node.find("toX");
    const auto toY = node.find("toY");
    if (chessId == node.end() || toX == node.end() || toY == node.end()) return;
    // A quoted number or a fraction such as 4.5 is no integer and leaves the move unreadable.
    if (!chessId->is_number_integer() || !toX->is_number_integer() || !toY->is_number_integer()) return;
    const int64_t id = chessId->get<int64_t>(), x = toX->get<int64_t>(), y = toY->get<int64_t>();
    // The ranges are checked on 64-bit values before they are narrowed, so a large number cannot
    // wrap into a plausible piece or square. Whether the square is on the board is not decided
    // here.
    if (id < 0 || id > UINT32_MAX || x < -1000 || x > 1000 || y < -1000 || y > 1000) return;
    out.chessId = static_cast<uint32_t>(id);
    out.toX = static_cast<int32_t>(x);
    out.toY = static_cast<int32_t>(y);
    // Set last, so the flag is true only when all three values have been stored.
    out.isMoveReadable = true;
}

}  // namespace

HostReadResult ReadHostRequest(std::span<const uint8_t> payload, HostRequest& out) {
    // Clears what an earlier call left in a reused request.
    out = HostRequest{};
    if (payload.empty()) return HostReadResult::Malformed;
    out.id = static_cast<TCHMsgId>(payload[0]);
    if (!IsKnownClientId(out.id)) return HostReadResult::Ignored;
    try {
        BoundedReader reader(payload);
        // Steps over the id byte, which was already taken from payload[0].
        reader.Byte();
        switch (out.id) {
            case TCHMsgId::CONNECT_ROOM:
                out.roomId = reader.Long();
                out.playerId = reader.UInt();
                out.text = reader.Text(HostRequestLimits::TOKEN_BYTES);
                break;
            case TCHMsgId::PLAYER_READY:
            case TCHMsgId::DRAW_RESP:
            case TCHMsgId::REMATCH_RESP:
            case TCHMsgId::MSG_RES:
                out.value = reader.Byte();
                break;
            case TCHMsgId::CL_CHAT_TURN_ON:
                out.value = reader.Byte();
                if (out.value > 1) return HostReadResult::Malformed;
                break;
            case TCHMsgId::CL_MOVE_CHESS:
                out.text = reader.Text(HostRequestLimits::MOVE_JSON_BYTES);
                // A move that cannot be read still goes on to End() and can return Ok;
                // HostRoom::OnMove then drops it by isMoveReadable.
                ReadMoveJson(out.text, out);
                break;
            case TCHMsgId::CL_BOARD_COUNT:
            case TCHMsgId::CL_PIECE_COUNT:
                out.limit = reader.Int();
                out.startNumber = reader.Int();
                break;
            case TCHMsgId::CL_END_GAME:
                out.value = reader.Byte();
                out.winSide = reader.Byte();
                break;
            case TCHMsgId::CL_CHAT_MSG:
                out.text = reader.Text(HostRequestLimits::CHAT_BYTES);
                break;
            case TCHMsgId::ROOM_CHA_KICK:
                out.playerId = reader.UInt();
                break;
            case TCHMsgId::PLAY_ERROR:
                out.value = reader.Byte();
                out.text = reader.Text(HostRequestLimits::REPORT_JSON_BYTES);
                break;
            case TCHMsgId::REPORT:
                out.value = reader.Byte();
                out.text = reader.Text(HostRequestLimits::REPORT_TEXT_BYTES);
                out.json = reader.Text(HostRequestLimits::REPORT_JSON_BYTES);
                break;
            case TCHMsgId::CL_ENDERROR:
                out.text = reader.Text(HostRequestLimits::REPORT_JSON_BYTES);
                break;
            // Ids without fields reach End() right after the id byte, so their payload must be
            // exactly one byte long.
            default:
                break;
        }
        reader.End();
    } catch (...) {
        // Catches everything, not just Bad, which keeps other exceptions from the parsing away
        // from the caller.
        return HostReadResult::Malformed;
    }
    return HostReadResult::Ok;
}
