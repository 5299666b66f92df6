#pragma once

#include <atomic>
#include <cstdint>

// Operator-controlled state shared by the listeners of one process.
class ServerState {
public:
    static constexpr int32_t Online = 1;
    static constexpr int32_t Maintenance = 2;

    // The switch the operator sets (Online or Maintenance).
    void SetStatus(int32_t status) { _status.store(status); }
    int32_t SwitchStatus() const { return _status.load(); }
    // Announced shutdown moment in ticks; 0 = none.
    void SetDowntimeTick(int64_t tick) { _downtimeTick.store(tick); }
    int64_t DowntimeTick() const { return _downtimeTick.load(); }
    // Maintenance when switched so, or from the announced moment on.
    int32_t Status(int64_t nowTick) const {
        int64_t down = _downtimeTick.load();
        if (down > 0 && nowTick >= down) return Maintenance;
        return _status.load();
    }

    // The port the server information reports for the master listener.
    void SetMasterPort(int32_t port) { _masterPort.store(port); }
    int32_t MasterPort() const { return _masterPort.load(); }

private:
    std::atomic<int32_t> _status{Online};
    std::atomic<int64_t> _downtimeTick{0};
    std::atomic<int32_t> _masterPort{7530};
};
