#pragma once

#include "net/core/NetworkingPlayer.h"
#include "net/frame/FrameStream.h"

// One received data frame with the peer it came from (for a client, the
// server). The frame's buffer holds the payload: call
// _frame->_streamData.ResetPointer() before reading it.
struct TeskNetPacket {
    TeskVorn::Networking::PlayerPtr _netPlayer;
    TeskVorn::Networking::FramePtr _frame;
};
