/*
 * Resolves a bind address and turns standard exceptions and empty results alike into
 * FailedBindingException, so callers handle one error type.
 */
#include "net/core/BindEndPoint.h"

#include <exception>
#include <optional>

#include "net/base/FailedBindingException.h"
#include "net/core/NetWorker.h"

namespace TeskVorn::Networking {

IPEndPoint ResolveBindEndPoint(const std::string& host, int port) {
    std::optional<IPEndPoint> endPoint;
    try {
        endPoint = NetWorker::ResolveHost(host, port);
    } catch (const std::exception& e) {
        throw FailedBindingException("Cannot resolve " + host + ": " + e.what());
    }
    // Reached when the lookup succeeded but returned no addresses.
    if (!endPoint) throw FailedBindingException("No address for " + host);
    return *endPoint;
}

}  // namespace TeskVorn::Networking
