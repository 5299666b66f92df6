#pragma once

#include "net/base/BaseNetworkException.h"

namespace TeskVorn::Networking {

// A socket could not be bound to its address.
class FailedBindingException : public BaseNetworkException {
public:
    using BaseNetworkException::BaseNetworkException;
};

}  // namespace TeskVorn::Networking
