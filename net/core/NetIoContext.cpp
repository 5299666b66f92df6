#include "net/core/NetIoContext.h"

namespace TeskVorn::Networking {

std::shared_ptr<NetIoContext> NetIoContext::Create(int threadCount) {
    std::shared_ptr<NetIoContext> context(new NetIoContext(threadCount));
    std::lock_guard lock(context->_threadsLock);
    for (int i = 0; i < threadCount; ++i) {
        // Each thread holds the context, so that a context whose owner is
        // gone lives until its last handler has returned.
        context->_threads.emplace_back([keep = context] { keep->_io.run(); });
    }
    return context;
}

const std::shared_ptr<NetIoContext>& NetIoContext::Default() {
    static const std::shared_ptr<NetIoContext> shared = Create(CLIENT_THREAD_COUNT);
    return shared;
}

NetIoContext::~NetIoContext() {
    // Runs on the last thread to leave (or on a joiner): whatever was not
    // joined has left run() already.
    for (std::thread& thread : _threads)
        if (thread.joinable()) thread.detach();
}

void NetIoContext::Release() {
    std::lock_guard lock(_guardLock);
    _keepRunning.reset();
}

void NetIoContext::Join() {
    Release();
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(_threadsLock);
        threads.swap(_threads);
    }
    const auto self = std::this_thread::get_id();
    for (std::thread& thread : threads) {
        if (thread.get_id() == self)
            thread.detach();
        else if (thread.joinable())
            thread.join();
    }
}

}  // namespace TeskVorn::Networking
