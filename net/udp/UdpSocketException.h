#pragma once

#include <stdexcept>
#include <string>

namespace TeskVorn::Networking {

// A failed operation of a datagram socket. SocketErrorCode uses the
// platform-neutral numbers the transport's diagnostics report (10058: the
// socket has been shut down, 10013: permission denied); other failures carry
// the operating system's error number.
class UdpSocketException : public std::runtime_error {
public:
    static constexpr int SHUTDOWN = 10058;
    static constexpr int ACCESS_DENIED = 10013;

    UdpSocketException(int code, const std::string& message) : std::runtime_error(message), _code(code) {}
    int SocketErrorCode() const { return _code; }

private:
    int _code;
};

}  // namespace TeskVorn::Networking
