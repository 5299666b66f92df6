/*
 * Turns a room's reports into JSON objects and writes them to a file or keeps them in memory. The
 * functions in HostReportJson build the objects, JsonReportSink passes each one to Write, and the
 * two sinks differ only in that method. Both guard their store with a mutex.
 */
#include "server/host/room/HostReports.h"

#include <stdexcept>

#include "server/boundary/RoomEndJson.h"

namespace HostReportJson {

JsonNode RoomEnd(const RoomEndReport& report) {
    return RoomEndJson(report, RoomEndJsonForm::ReportLine);
}

JsonNode RoomDestroy(int64_t roomId, RoomDestroyReason reason) {
    JsonNode node = JsonNode::object();
    // The report name tells a reader of the lines which other fields to expect.
    node["report"] = "HOST_HS_ROOM_DESTROY";
    node["roomId"] = roomId;
    node["reason"] = static_cast<int32_t>(reason);
    return node;
}

JsonNode ChaExit(int64_t roomId, uint32_t id, RoomChaType type) {
    JsonNode node = JsonNode::object();
    node["report"] = "HOST_HS_ROOM_CHA_EXIT";
    node["roomId"] = roomId;
    node["id"] = id;
    node["type"] = static_cast<int32_t>(type);
    return node;
}

JsonNode ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) {
    JsonNode node = JsonNode::object();
    node["report"] = "HOST_HS_ROOM_CHA_KICK";
    node["roomId"] = roomId;
    node["viewerId"] = viewerId;
    node["kickerId"] = kickerId;
    return node;
}

JsonNode Stored(const StoredReport& report) {
    JsonNode node = JsonNode::object();
    node["report"] = report.kind;
    node["roomId"] = report.roomId;
    node["matchNumber"] = report.matchNumber;
    node["accountId"] = report.accountId;
    node["detail"] = report.detail;
    return node;
}

}  // namespace HostReportJson

// Append mode keeps the lines of earlier runs.
ReportFileSink::ReportFileSink(const std::filesystem::path& path)
    : _out(path, std::ios::app | std::ios::binary) {
    if (!_out) throw std::runtime_error("report file " + path.string() + " cannot be opened");
}

void ReportFileSink::Write(const JsonNode& line) {
    // The text is built before the lock is taken, so threads wait only for the write itself.
    const std::string text = TeskJson::ToText(line);
    std::lock_guard lock(_lock);
    _out << text << '\n';
    _out.flush();
}

std::vector<JsonNode> MemoryReportSink::Lines() const {
    // Returns a copy made under the lock, so the caller can read it while rooms go on writing.
    std::lock_guard lock(_lock);
    return _lines;
}

void MemoryReportSink::Write(const JsonNode& line) {
    std::lock_guard lock(_lock);
    _lines.push_back(line);
}
