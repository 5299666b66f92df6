/*
 * Turns one match report into a JSON object, for a cancelled match as well as an ended one. A
 * single function builds both forms, so a field added to the shared part appears in each; the form
 * only decides whether the report-line fields are present and how the rated flag is typed.
 */
#include "server/boundary/RoomEndJson.h"

JsonNode RoomEndJson(const RoomEndReport& report, RoomEndJsonForm form) {
    const bool isReportLine = form == RoomEndJsonForm::ReportLine;
    JsonNode node = JsonNode::object();
    if (isReportLine) node["report"] = "HOST_HS_ROOM_END";
    node["roomId"] = report.roomId;
    node["matchNumber"] = report.matchNumber;
    // Enums are written as their numeric values, so renumbering one changes the meaning of JSON
    // already kept.
    node["end"] = static_cast<int32_t>(report.end._end);
    node["winSide"] = static_cast<int32_t>(report.end._winPlaySide);
    node["winId"] = report.end._winChaId;
    if (isReportLine) {
        node["kind"] = static_cast<int32_t>(report.kind);
        node["isRated"] = report.isRated ? 1 : 0;
    } else {
        node["isRated"] = report.isRated;
    }
    node["plies"] = report.plies;
    node["seconds"] = report.seconds;
    node["game"] = report.finalGame;
    JsonNode seats = JsonNode::array();
    for (const RoomEndSeat& seat : report.seats) {
        JsonNode entry = JsonNode::object();
        entry["id"] = seat.id;
        entry["side"] = static_cast<int32_t>(seat.side);
        entry["outcome"] = seat.outcome;
        entry["pointChange"] = seat.pointChange;
        entry["coinChange"] = seat.coinChange;
        seats.push_back(std::move(entry));
    }
    node["seats"] = std::move(seats);
    return node;
}
