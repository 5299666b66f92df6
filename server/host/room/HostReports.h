#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "data/player/PlayerEnums.h"
#include "framework/json/TeskJson.h"
#include "server/boundary/RoomReports.h"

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
