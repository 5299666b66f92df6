/*
 * Maps each named message id to its text, with a numeric fallback for the rest.
 */
#include "net/portfinder/PortFinderMsgId.h"

namespace TeskVorn::Networking {

std::string PortFinderMsgIdName(PortFinderMsgId id) {
    switch (id) {
        case PortFinderMsgId::NONE:
            return "NONE";
        case PortFinderMsgId::CL_START:
            return "CL_START";
        case PortFinderMsgId::SV_SEND:
            return "SV_SEND";
        case PortFinderMsgId::CL_RECEIVE:
            return "CL_RECEIVE";
        case PortFinderMsgId::SV_LISTEN:
            return "SV_LISTEN";
        case PortFinderMsgId::CL_STOP:
            return "CL_STOP";
    }
    // An enum over uint8_t can hold values without an enumerator: 9 cast to it gives "9".
    return std::to_string(static_cast<int>(id));
}

}  // namespace TeskVorn::Networking
