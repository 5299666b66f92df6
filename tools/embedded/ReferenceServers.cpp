/*
 * Runs at most one set of servers inside the current process, with a mutex guarding the handle
 * that stands for it. Start fills in a loopback configuration, starts the servers and reports the
 * ports they really got; Stop takes the handle away and shuts them down. A null handle means
 * nothing is running.
 */
#include "tools/embedded/ReferenceServers.h"

#include "framework/log/TeskLog.h"
#include "server/app/ServerRuntime.h"

ReferenceServers::ReferenceServers() = default;

// Defined here because deleting the handle needs the full ServerHandle type, which the header only
// declares.
ReferenceServers::~ReferenceServers() {
    Stop();
}

// An empty result means either that servers are already running or that the start failed; only a
// failure is logged. The lock is held throughout, so IsRunning and Stop wait until the start is
// decided.
std::optional<IEmbeddedServers::Started> ReferenceServers::Start(const StartRequest& request) {
    std::lock_guard guard(_lock);
    if (_handle) return std::nullopt;
    ServerConfig config;
    config.dataDir = request.dataDir;
    config.bind = "127.0.0.1";
    config.webPort = request.webPort;
    config.masterPort = request.masterPort;
    config.hostPort = 0;
    config.adminPort = 0;
    config.idpPort = 0;
    config.idpSim = true;
    config.computerOpponents = true;
    config.testCaptcha = request.testCaptcha;
    try {
        _handle = StartServers(config);
    } catch (const std::exception& e) {
        // The preferred master port was free when the client looked, but
        // another program may have taken it since: any free port will do,
        // because the web service reports the master's port to the client.
        if (config.masterPort == 0) {
            TeskLog::Log(LogLevel::Error,
                         std::string("[Embedded]\tThe servers could not start: ") + e.what());
            return std::nullopt;
        }
        TeskLog::Log(LogLevel::Warning, std::string("[Embedded]\tThe servers could not start (") + e.what() +
                                            "); trying again with any free master port");
        // Only the master port changes for the second try, so a failure with another cause comes
        // back and ends in the error below.
        config.masterPort = 0;
        try {
            _handle = StartServers(config);
        } catch (const std::exception& again) {
            TeskLog::Log(LogLevel::Error,
                         std::string("[Embedded]\tThe servers could not start: ") + again.what());
            return std::nullopt;
        }
    }
    // Ports asked for as 0 are known only now. If 7530 was taken and the retry got 50123, the
    // caller is told 50123.
    const BoundPorts ports = _handle->Ports();
    Started started;
    started.webPort = ports.web;
    started.masterPort = ports.master;
    if (ports.idp) started.idpUrl = "http://127.0.0.1:" + std::to_string(ports.idp);
    return started;
}

bool ReferenceServers::IsRunning() const {
    std::lock_guard guard(_lock);
    return _handle != nullptr;
}

// The handle is moved out under the lock but stopped after its release, so a slow shutdown does
// not block IsRunning, which already answers false. A second Stop finds null and does nothing.
void ReferenceServers::Stop() {
    std::unique_ptr<ServerHandle> handle;
    {
        std::lock_guard guard(_lock);
        handle = std::move(_handle);
    }
    if (handle) handle->Stop();
}
