#include "net/core/NetIoContext.h"

#include <thread>

namespace TeskVorn::Networking {

std::shared_ptr<NetIoContext> NetIoContext::Create(int threadCount) {
    std::shared_ptr<NetIoContext> context(new NetIoContext());
    for (int i = 0; i < threadCount; ++i) {
        // The last thread to leave destroys the context, outside run().
        std::thread([context] { context->_io.run(); }).detach();
    }
    return context;
}

const std::shared_ptr<NetIoContext>& NetIoContext::Default() {
    static const std::shared_ptr<NetIoContext> shared = Create(CLIENT_THREAD_COUNT);
    return shared;
}

void NetIoContext::Release() {
    std::lock_guard lock(_guardLock);
    _keepRunning.reset();
}

}  // namespace TeskVorn::Networking
