/*
 * Runs posted work on a fixed thread pool, either in order on a strand or on any free thread; both
 * ways pass through Guarded.
 */
#include "net/server/HandlerExecutor.h"

#include <algorithm>
#include <exception>
#include <string>

#include <asio/post.hpp>

#include "framework/log/TeskLog.h"

namespace TeskVorn::Networking {

// A count of 0 or -3 becomes 1. _pool reads _threadCount, so _threadCount must stay declared
// before it.
HandlerExecutor::HandlerExecutor(int threadCount)
    : _threadCount(std::max(1, threadCount)), _pool(static_cast<size_t>(_threadCount)) {}

HandlerExecutor::~HandlerExecutor() {
    Join();
}

HandlerExecutor::Strand HandlerExecutor::MakeStrand() {
    return asio::make_strand(_pool.get_executor());
}

void HandlerExecutor::Post(const Strand& strand, std::function<void()> work) {
    asio::post(strand, Guarded(std::move(work)));
}

void HandlerExecutor::Post(std::function<void()> work) {
    asio::post(_pool, Guarded(std::move(work)));
}

void HandlerExecutor::Join() {
    _pool.join();
}

// An exception that escaped into a pool thread would end the process.
std::function<void()> HandlerExecutor::Guarded(std::function<void()> work) {
    return [work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& e) {
            TeskLog::Log(LogLevel::Error, std::string("[HandlerExecutor]\tException:") + e.what());
        } catch (...) {
            TeskLog::Log(LogLevel::Error, "[HandlerExecutor]\tException:unknown");
        }
    };
}

}  // namespace TeskVorn::Networking
