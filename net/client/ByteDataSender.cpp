/*
 * Frames raw bytes and picks the send call by the networker's concrete type.
 */
#include "net/client/ByteDataSender.h"

#include "net/tcp/TCPClient.h"
#include "net/udp/UDPClient.h"

namespace TeskVorn::Networking {

void SendByteDataFrame(const NetWorkerPtr& networker, std::span<const uint8_t> data, bool reliable) {
    if (!networker) return;
    auto frame = std::make_shared<FrameStream>(VornMsgId::BYTE_DATA, networker->GetNewUniqueMsgId(), data,
                                               networker->IsStream());
    // `reliable` matters only for UDP; TCP is a reliable stream by itself. The id is used up even
    // if neither cast matches.
    if (auto tcp = std::dynamic_pointer_cast<TCPClient>(networker))
        tcp->SendAsync(frame);
    else if (auto udp = std::dynamic_pointer_cast<UDPClient>(networker))
        udp->Send(frame, reliable);
}

}  // namespace TeskVorn::Networking
