#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "data/common/TCMMsgId.h"
#include "server/master/lobby/LobbyHost.h"

class MasterLink;

// A host in another process, reached over its connection to the master
// (after HOST_HS_CONNECT with the right key). The lobby's calls become
// HOST_MS_* messages; the host answers each with MSG_RES in the order the
// requests were sent, so the answers wait in one queue per request id.
// Lives on the master's strand.
class RemoteHost final : public LobbyHost {
public:
    RemoteHost(MasterLink& link, uint64_t connId, LobbyHostAddress address)
        : _link(link), _connId(connId), _address(std::move(address)) {}

    void CreateRoom(const LobbyRoomCreate& room, Answer answer) override;
    void JoinMember(int64_t roomId, RoomChaType type, const RoomMember& member, Answer answer) override;
    void LeaveMember(int64_t roomId, uint32_t id, uint8_t reason) override;
    LobbyHostAddress Address() const override { return _address; }

    uint64_t ConnId() const { return _connId; }
    // The host's MSG_RES for `request`; false when nothing waited for it.
    bool OnAnswer(TCMMsgId request, int32_t sid);
    // Every waiting answer gets the refusal of a host that is gone.
    void FailPending();

private:
    MasterLink& _link;
    uint64_t _connId;
    LobbyHostAddress _address;
    std::map<TCMMsgId, std::deque<Answer>> _pending;
};
