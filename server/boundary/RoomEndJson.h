#pragma once

#include "framework/json/TeskJson.h"
#include "server/boundary/RoomReports.h"

// A match's end as JSON, in the two forms that are kept of it: the host's
// report line ({"report": "HOST_HS_ROOM_END", ..., "kind": 1|2,
// "isRated": 1|0, ...}) and the body of the master's stored match row
// (without "report" and "kind", "isRated" true|false). Both list the end,
// the game and every seat's outcome and changes in the same order.
enum class RoomEndJsonForm { ReportLine, MatchRow };

JsonNode RoomEndJson(const RoomEndReport& report, RoomEndJsonForm form);
