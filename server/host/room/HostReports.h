#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "data/player/EndGameData.h"
#include "data/player/PlayerEnums.h"
#include "framework/json/TeskJson.h"

// What the host tells the master. The records carry the fields of the
// inter-server messages (HOST_HS_ROOM_END, _ROOM_DESTROY, _ROOM_CHA_EXIT,
// _ROOM_CHA_KICK), so an in-process master or a link to a master process
// can take them as they are.
struct RoomEndSeat {
    uint32_t id = 0;
    ThaiChessPlaySide side = ThaiChessPlaySide::None;
    // 0 none, 1 win, 2 lose, 3 draw, 4 leave.
    uint8_t outcome = 0;
    double pointChange = 0.0;
    int32_t coinChange = 0;
};

struct RoomEndReport {
    enum class Kind : uint8_t { Ended = 1, Cancelled = 2 };
    int64_t roomId = 0;
    int32_t matchNumber = 0;
    EndGameData end;
    Kind kind = Kind::Ended;
    bool isRated = false;
    int32_t plies = 0;
    int32_t seconds = 0;
    std::string finalGame;
    // One entry per human seat.
    std::vector<RoomEndSeat> seats;
};

enum class RoomDestroyReason : uint8_t { ClosedOrEmpty = 1, OwnerLeft = 2, Expired = 3, HostStopping = 4 };

// A report a client sent (PLAY_ERROR, REPORT, CL_ENDERROR) or an end
// disagreement the host noticed; stored, never answered.
struct StoredReport {
    std::string kind;  // "PLAY_ERROR", "REPORT", "CL_ENDERROR", "END_DISAGREEMENT"
    int64_t roomId = 0;
    int32_t matchNumber = 0;
    uint32_t accountId = 0;
    JsonNode detail;
};

// Where a host's reports go. Called from room strands, so implementations
// must be safe to call from several threads at once.
class HostReportSink {
public:
    virtual ~HostReportSink() = default;
    virtual void RoomEnd(const RoomEndReport& report) = 0;
    virtual void RoomDestroy(int64_t roomId, RoomDestroyReason reason) = 0;
    virtual void ChaExit(int64_t roomId, uint32_t id, RoomChaType type) = 0;
    virtual void ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) = 0;
    virtual void Store(const StoredReport& report) = 0;
};

// Each report as one JSON object {"report": name, ...fields}.
namespace HostReportJson {
JsonNode RoomEnd(const RoomEndReport& report);
JsonNode RoomDestroy(int64_t roomId, RoomDestroyReason reason);
JsonNode ChaExit(int64_t roomId, uint32_t id, RoomChaType type);
JsonNode ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId);
JsonNode Stored(const StoredReport& report);
}  // namespace HostReportJson

// A sink that turns every report into one JSON object.
class JsonReportSink : public HostReportSink {
public:
    void RoomEnd(const RoomEndReport& report) override { Write(HostReportJson::RoomEnd(report)); }
    void RoomDestroy(int64_t roomId, RoomDestroyReason reason) override {
        Write(HostReportJson::RoomDestroy(roomId, reason));
    }
    void ChaExit(int64_t roomId, uint32_t id, RoomChaType type) override {
        Write(HostReportJson::ChaExit(roomId, id, type));
    }
    void ChaKick(int64_t roomId, uint32_t viewerId, uint32_t kickerId) override {
        Write(HostReportJson::ChaKick(roomId, viewerId, kickerId));
    }
    void Store(const StoredReport& report) override { Write(HostReportJson::Stored(report)); }

protected:
    virtual void Write(const JsonNode& line) = 0;
};

// `--report FILE`: one JSON line per report, appended and flushed at once.
class ReportFileSink final : public JsonReportSink {
public:
    // Throws std::runtime_error when the file cannot be opened.
    explicit ReportFileSink(const std::filesystem::path& path);

private:
    void Write(const JsonNode& line) override;
    std::mutex _lock;
    std::ofstream _out;
};

// Keeps the lines in memory (tests, the standalone host without a file).
class MemoryReportSink final : public JsonReportSink {
public:
    std::vector<JsonNode> Lines() const;

private:
    void Write(const JsonNode& line) override;
    mutable std::mutex _lock;
    std::vector<JsonNode> _lines;
};
