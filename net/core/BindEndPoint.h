#pragma once

#include <string>

#include "net/base/IPEndPoint.h"

namespace TeskVorn::Networking {

// The end point a server side binds to: host resolved as NetWorker::
// ResolveHost does, with the port. Throws FailedBindingException when the
// host cannot be resolved.
IPEndPoint ResolveBindEndPoint(const std::string& host, int port);

}  // namespace TeskVorn::Networking
