// The two JSON forms of a match's end, to the letter: the host's report
// line and the master's stored match row are read by other programs and
// by the history, so their keys, order and value types must not move.
#include <gtest/gtest.h>

#include "server/boundary/RoomEndJson.h"

namespace {

RoomEndReport Report() {
    RoomEndReport report;
    report.roomId = 77;
    report.matchNumber = 2;
    report.end._end = ThaiChessEnd::Timeup;
    report.end._winPlaySide = ThaiChessPlaySide::Player2;
    report.end._winChaId = 6;
    report.kind = RoomEndReport::Kind::Cancelled;
    report.isRated = true;
    report.plies = 41;
    report.seconds = 610;
    report.finalGame = "{}";
    report.seats = {{5, ThaiChessPlaySide::Player1, 2, -12.25, 2},
                    {6, ThaiChessPlaySide::Player2, 1, 12.25, 10}};
    return report;
}

TEST(RoomEndJson, EachFormKeepsItsKeysOrderAndTypes) {
    const std::string seats = R"("seats":[{"id":5,"side":1,"outcome":2,"pointChange":-12.25,"coinChange":2},)"
                              R"({"id":6,"side":2,"outcome":1,"pointChange":12.25,"coinChange":10}])";
    const std::string end = std::to_string(static_cast<int32_t>(ThaiChessEnd::Timeup));
    EXPECT_EQ(TeskJson::ToText(RoomEndJson(Report(), RoomEndJsonForm::ReportLine)),
              R"({"report":"HOST_HS_ROOM_END","roomId":77,"matchNumber":2,"end":)" + end +
                  R"(,"winSide":2,"winId":6,"kind":2,"isRated":1,"plies":41,"seconds":610,"game":"{}",)" +
                  seats + "}");
    EXPECT_EQ(TeskJson::ToText(RoomEndJson(Report(), RoomEndJsonForm::MatchRow)),
              R"({"roomId":77,"matchNumber":2,"end":)" + end +
                  R"(,"winSide":2,"winId":6,"isRated":true,"plies":41,"seconds":610,"game":"{}",)" + seats +
                  "}");
}

}  // namespace
