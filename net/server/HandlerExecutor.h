#pragma once

#include <functional>

#include <asio/strand.hpp>
#include <asio/thread_pool.hpp>

namespace TeskVorn::Networking {

// The threads on which a server runs its message handling, away from the
// network threads, so that a handler that waits (storage, a lock held by a
// room) never delays the sockets.
//
// The pattern the servers follow:
// - One HandlerExecutor per server process, with a fixed number of threads
//   whatever the number of clients.
// - Every client's events and frames run in order on the client's own
//   strand (PeerStrands does this for a TCPServer or UDPServer): one frame of
//   a client at a time, frames of different clients side by side.
// - Shared state (the lobby, one game room) is owned by a strand of its own
//   (MakeStrand) and reached only by posting to it; it needs no lock. A
//   handler that must change a room posts to the room's strand; the room
//   answers clients by sending, never by waiting for them.
// - No lock is held while sending: sending only queues the frame.
//
// Posted work that throws is logged at level Error and dropped.
class HandlerExecutor {
public:
    using Strand = asio::strand<asio::thread_pool::executor_type>;

    explicit HandlerExecutor(int threadCount);
    // Join().
    ~HandlerExecutor();
    HandlerExecutor(const HandlerExecutor&) = delete;
    HandlerExecutor& operator=(const HandlerExecutor&) = delete;

    // A new strand: work posted to it runs one at a time, in posting order.
    Strand MakeStrand();
    // Runs work on the strand after what was posted to it before.
    static void Post(const Strand& strand, std::function<void()> work);
    // Runs work on any thread of the executor.
    void Post(std::function<void()> work);

    // Lets the posted work finish, then joins the threads; work posted
    // afterwards never runs. Must not be called from a handler.
    void Join();
    int ThreadCount() const { return _threadCount; }

private:
    static std::function<void()> Guarded(std::function<void()> work);

    const int _threadCount;
    asio::thread_pool _pool;
};

}  // namespace TeskVorn::Networking
