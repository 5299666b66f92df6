#pragma once

#include <cstddef>
#include <cstdint>

namespace TeskVorn::Networking {

// Limits of one TCP server, fixed when it is created. A time of 0 or less
// turns its check off.
struct TcpServerSettings {
    // Open connections (waiting for their connect request or accepted). A
    // connection above it gets a MAX_CONNECTIONS frame and is closed.
    int32_t maxConnections = 1024;
    // How long after opening the connect request must have come.
    int32_t connectDeadlineMs = 10000;
    // How long an accepted client may stay silent (no frame at all) before
    // it is dropped with playerTimeout. The server pings a client silent for
    // a ping interval, so a live client answers and stays.
    int32_t idleTimeoutMs = 30000;
    // What may wait to be sent to one client; a client that does not read
    // is closed when its queue is full.
    size_t sendQueueMaxBytes = 4 * 1024 * 1024;
    size_t sendQueueMaxFrames = 4096;
    // Threads that run the server's socket completions and timers. Message
    // handlers that may block belong on a HandlerExecutor, not here.
    int threadCount = 1;
    // How long a refused connection is kept half-closed so that its refusal
    // notice is read before the socket goes.
    int32_t refusalLingerMs = 1000;
};

// Counters of one TCP server since it was created.
struct TcpServerStats {
    // Connections now open, and how many of them are accepted.
    size_t open = 0;
    size_t accepted = 0;
    // Passes of the deadline, idle and ping checks.
    uint64_t sweeps = 0;
    uint64_t refusedFull = 0;
    uint64_t closedAtDeadline = 0;
    uint64_t closedIdle = 0;
    uint64_t closedSendQueueFull = 0;
};

}  // namespace TeskVorn::Networking
