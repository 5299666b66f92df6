// Match results from the host: statistics, points, coins and quest steps of
// each seat, stored with the match in one transaction, then pushed.
#include <algorithm>
#include <set>

#include "framework/lang/TeskSid.h"
#include "server/boundary/RoomEndJson.h"
#include "server/boundary/RoomMember.h"
#include "server/master/MasterService.h"
#include "server/master/account/AccountRules.h"

namespace {

constexpr uint8_t kWin = 1, kLose = 2, kDraw = 3, kLeave = 4;
// A match counts for the quests from this many plies on.
constexpr int32_t kQuestPlies = 4;

}  // namespace

int32_t MasterService::ApplyRoomEnd(const RoomEndReport& report) {
    if (report.kind != RoomEndReport::Kind::Ended) return 0;
    const int64_t now = Now();
    // The host reports one entry per human seat: a single one is a match
    // against the computer, which leaves the statistics alone.
    const bool isComputerMatch = report.seats.size() < 2;
    std::vector<AccountChange> changes;
    MatchResultRow row;
    row.roomId = report.roomId;
    row.matchNumber = report.matchNumber;
    row.tick = now;
    row.body = TeskJson::ToText(RoomEndJson(report, RoomEndJsonForm::MatchRow));
    std::set<uint32_t> counted;
    for (const RoomEndSeat& seat : report.seats) {
        // A seat named twice counts once.
        if (seat.id == RoomMember::COMPUTER_ID || !counted.insert(seat.id).second) continue;
        std::optional<AccountRecord> loaded;
        if (const AccountRecord* online = OnlineAccount(seat.id)) {
            loaded = *online;
        } else {
            loaded = _store.LoadAccount(seat.id, *_catalogue);
        }
        if (!loaded) {
            Log(LogLevel::Warning, "master: room {0} match {1} names unknown account {2}", report.roomId,
                report.matchNumber, seat.id);
            continue;
        }
        row.players.push_back(seat.id);
        AccountRecord working = std::move(*loaded);
        AccountChange change;
        change.accountId = seat.id;
        if (!isComputerMatch) {
            ChaStats& stats = working.stats;
            switch (seat.outcome) {
                case kWin:
                    ++stats._win;
                    break;
                case kLose:
                    ++stats._lose;
                    break;
                case kDraw:
                    ++stats._draw;
                    break;
                case kLeave:
                    ++stats._leave;
                    break;
                default:
                    break;
            }
            if (report.isRated) {
                stats._point += seat.pointChange;
                stats._highestPoint = std::max(stats._highestPoint, stats._point);
            }
        }
        // The day's allowance caps what the host computed: a host that was
        // given an older allowance cannot pay past it. An account whose day
        // has not been reset yet gets its full allowance at its next login.
        const int32_t allowance = working.lastResetDay == AccountRules::ThaiDay(now)
                                      ? working.matchCoinsLeft
                                      : _settings.matchCoinsPerDay;
        const int32_t coins = std::clamp(seat.coinChange, 0, std::max(0, allowance));
        if (coins > 0) {
            working.ccy._coin += coins;
            working.matchCoinsLeft = allowance - coins;
            change.matchCoinsLeft = working.matchCoinsLeft;
        }
        change.stats = working.stats;
        change.ccy = working.ccy;
        if (seat.outcome != kLeave && report.plies >= kQuestPlies) {
            AccountRules::AddQuestStep(working, change, ConditionId::PlayMatchTilEnd, now);
            // A PerDo reward may have paid currency.
            change.ccy = working.ccy;
        }
        changes.push_back(std::move(change));
    }
    switch (_store.CommitMatch(row, changes)) {
        case MasterStore::MatchCommit::AlreadyStored:
            Log(LogLevel::Info, "master: room {0} match {1} was stored before", report.roomId,
                report.matchNumber);
            return 0;
        case MasterStore::MatchCommit::Failed:
            Log(LogLevel::Error, "master: room {0} match {1} could not be stored", report.roomId,
                report.matchNumber);
            return static_cast<int32_t>(TeskSid::Error);
        case MasterStore::MatchCommit::Stored:
            break;
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        auto online = _accounts.find(changes[i].accountId);
        if (online == _accounts.end()) continue;
        // The stored values; anything the session changed since it was
        // copied is kept (the match touched only these members).
        changes[i].ApplyTo(online->second);
        PushChange(changes[i].accountId, changes[i]);
    }
    return 0;
}

JsonNode MasterService::MatchHistory(uint32_t accountId, int limit) {
    JsonNode list = JsonNode::array();
    for (const MatchResultRow& row : _store.MatchHistory(accountId, limit)) {
        JsonNode entry = TeskJson::Parse(row.body);
        if (!entry.is_object()) continue;
        entry["tick"] = row.tick;
        list.push_back(std::move(entry));
    }
    return list;
}
