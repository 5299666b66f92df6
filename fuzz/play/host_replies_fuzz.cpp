// The play scene's readers of host messages on any bytes: each either reads
// its fields or fails as a truncated (TeskByteError) or malformed
// (HostMessageError) message; the host clock takes any server time and
// either refuses it or keeps every later subtraction in range.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteError.h"
#include "framework/util/TeskNetNumber.h"
#include "play/online/HostClock.h"
#include "play/online/HostMessages.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void ReadOne(TeskByte& reader, int64_t clientMs) {
    using namespace HostMessageReader;
    const auto id = static_cast<TCHMsgId>(reader.ReadByte());
    switch (id) {
        case TCHMsgId::MSG_RES: {
            const MsgRes res = ReadMsgRes(reader);
            Check(res.IsOk() == (res.result < 2));
            break;
        }
        case TCHMsgId::LOAD_MATCH: {
            const LoadMatch load = ReadLoadMatch(reader);
            HostClock::Remaining(60000, load.turnStartMs, clientMs);
            break;
        }
        case TCHMsgId::SV_MOVE_CHESS: {
            const MoveChess move = ReadMoveChess(reader);
            Check(TeskNetNumber::ShownRemainingMs(move.thinkTimeMs) >= 0);
            break;
        }
        case TCHMsgId::SV_END_GAME: {
            const EndGame end = ReadEndGame(reader, true);
            const int64_t shown = TeskNetNumber::ShownPointChange(1000.0, end.pointChange);
            Check(shown >= std::numeric_limits<int32_t>::min() &&
                  shown <= std::numeric_limits<int32_t>::max());
            break;
        }
        case TCHMsgId::SYNC_TIME:
        case TCHMsgId::START_TURN:
        case TCHMsgId::DRAW_REQ: {
            const int64_t serverMs = ReadTime(reader);
            HostClock clock;
            try {
                clock.CalcDelayTime(serverMs, clientMs);
                // Within a day: the server time of the client's clock is exact.
                Check(clock.GetServerTime(clientMs) == serverMs);
            } catch (const HostMessageError&) {
                Check(!HostClock::IsPlausible(serverMs, clientMs));
            }
            break;
        }
        case TCHMsgId::PLAYER_JOIN:
        case TCHMsgId::SV_CHA_JOIN:
            ReadMember(reader);
            break;
        case TCHMsgId::ROOM_CHA_CONT:
            ReadMembers(reader);
            break;
        case TCHMsgId::SV_CHA_LEAVE:
        case TCHMsgId::ROOM_CHA_KICK:
        case TCHMsgId::SV_CHAT_REQ:
            ReadChaId(reader);
            break;
        case TCHMsgId::DRAW_RESP:
        case TCHMsgId::REMATCH_RESP:
            ReadAnswer(reader);
            break;
        case TCHMsgId::SV_CHAT_MSG:
            ReadChatMsg(reader);
            break;
        case TCHMsgId::SV_CHAT_TURN_ON:
            ReadChatTurnOn(reader);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // About now, as the client's application time (ms since 0001-01-01).
    constexpr int64_t clientMs = 63900000000000;
    TeskByte reader(ByteArray(data, data + size));
    try {
        ReadOne(reader, clientMs);
    } catch (const TeskByteError&) {
    } catch (const HostMessageError&) {
    }
    // Any double, any point total.
    if (size >= 16) {
        TeskByte numbers(ByteArray(data, data + 16));
        const double points = numbers.ReadDouble();
        const double change = numbers.ReadDouble();
        const int64_t shown = TeskNetNumber::ShownPointChange(points, change);
        Check(shown >= std::numeric_limits<int32_t>::min() && shown <= std::numeric_limits<int32_t>::max());
        TeskNetNumber::ToInt<int32_t>(change);
        TeskNetNumber::ToInt<int64_t>(points);
    }
    return 0;
}
