#pragma once

#include <cstdint>

namespace TeskVorn::Networking {

// Addressing of a message to a group of peers. A client sends everything to
// its one server and does not route by it.
enum class Receivers : int32_t {
    Target = 0,
    All = 1,
    AllBuffered = 2,
    Others = 3,
    OthersBuffered = 4,
    Server = 5,
    AllProximity = 6,
    OthersProximity = 7,
    Owner = 8,
    MessageGroup = 9,
    ServerAndOwner = 10,
};

}  // namespace TeskVorn::Networking
