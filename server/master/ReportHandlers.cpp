// REPORT, PLAY_ERROR and PYER_ACTION: kept for the operator, never answered.
#include "framework/log/TeskLog.h"
#include "framework/util/TeskDateTime.h"
#include "server/master/MasterService.h"
#include "server/master/protocol/MasterRequests.h"

// Sliding window over the past hour, oldest tick in front. Refused calls are not recorded, so
// trying again does not lengthen the wait. With perHour 2 and slots taken at 0:00 and 0:20, a call
// at 0:40 is refused and one at 1:00 passes, because the first tick has then aged out. A limit of
// 0 refuses everything.
bool MasterService::TakeHourlySlot(std::deque<int64_t>& ticks, int32_t perHour) {
    const int64_t now = Now();
    while (!ticks.empty() && now - ticks.front() >= TeskDateTime::TicksPerHour) ticks.pop_front();
    if (static_cast<int64_t>(ticks.size()) >= perHour) return false;
    ticks.push_back(now);
    return true;
}

void MasterService::HandleReport(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadReport(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::REPORT);
        return;
    }
    // Counted by account, so reconnecting does not give a fresh allowance; the first report
    // creates the empty queue.
    if (!TakeHourlySlot(_reportTicks[conn.accountId], _settings.reportsPerHour)) {
        Log(LogLevel::Warning, "master: report of account {0} over the hourly limit", conn.accountId);
        return;
    }
    StoredReport report;
    report.kind = "report";
    report.accountId = conn.accountId;
    report.clientType = conn.clientType;
    report.subType = req->reportType;
    report.tick = Now();
    report.text = req->text;
    report.detail = TeskJson::ToText(req->detail);
    _store.AddReport(report);
}

void MasterService::HandlePlayError(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadPlayError(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::PLAY_ERROR);
        return;
    }
    // Errors may also come before login, when there is no account to count by; those are limited
    // per connection.
    auto& ticks =
        conn.state == MasterConnState::LoggedIn ? _playErrorTicks[conn.accountId] : conn.playErrorTicks;
    // Over the limit the error is dropped without a log line, unlike a report.
    if (!TakeHourlySlot(ticks, _settings.playErrorsPerHour)) return;
    StoredReport report;
    report.kind = "playError";
    report.accountId = conn.accountId;
    report.clientType = conn.clientType;
    report.subType = req->kind;
    report.tick = Now();
    report.detail = TeskJson::ToText(req->detail);
    _store.AddReport(report);
}

void MasterService::HandlePlayerAction(MasterConnection& conn, std::span<const uint8_t> fields) {
    auto req = MasterRequests::ReadPlayerAction(fields);
    if (!req) {
        OnMalformed(conn, TCMMsgId::PYER_ACTION);
        return;
    }
    // The action number makes the counter's key, and action 1 is split further by advertisement:
    // action 3 counts under "action3", while action 1 with adType 2 and adId 7 counts under
    // "viewAd:2:7".
    std::string key = "action" + std::to_string(req->action);
    if (req->action == 1) key = "viewAd:" + std::to_string(req->adType) + ":" + std::to_string(req->adId);
    ++_actionCounts[key];
}
