/*
 * Forwards the lobby's calls to a host over its connection and pairs each reply with the oldest
 * request of the same kind. This depends on replies arriving in sending order, as no request
 * number is sent along.
 */
#include "server/master/hostlink/RemoteHost.h"

#include "framework/lang/TeskSid.h"
#include "server/boundary/HostLinkMessages.h"
#include "server/master/MasterService.h"

void RemoteHost::CreateRoom(const LobbyRoomCreate& room, Answer answer) {
    // Queued before the send, so a failure handled during Send already finds this answer waiting.
    _pending[TCMMsgId::HOST_MS_ROOM_CREATE].push_back(std::move(answer));
    _link.Send(_connId, HostLinkMessages::WriteRoomCreate(room));
}

void RemoteHost::JoinMember(int64_t roomId, RoomChaType type, const RoomMember& member, Answer answer) {
    _pending[TCMMsgId::HOST_MS_CHA_JOIN].push_back(std::move(answer));
    _link.Send(_connId, HostLinkMessages::WriteChaJoin({roomId, type, member}));
}

void RemoteHost::LeaveMember(int64_t roomId, uint32_t id, uint8_t reason) {
    _link.Send(_connId, HostLinkMessages::WriteChaLeave({roomId, id, reason}));
}

bool RemoteHost::OnAnswer(TCMMsgId request, int32_t sid) {
    auto waiting = _pending.find(request);
    if (waiting == _pending.end() || waiting->second.empty()) return false;
    Answer answer = std::move(waiting->second.front());
    // Removed before it is called, because the callback may issue a new request and change this
    // queue.
    waiting->second.pop_front();
    answer(sid);
    return true;
}

void RemoteHost::FailPending() {
    // The queues are moved out first, so a callback that makes a new request adds to `_pending`
    // and not to the map being walked.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [request, answers] : pending) {
        // No room was made: the lobby's "no capacity"; a join: the room is gone.
        const auto sid = request == TCMMsgId::HOST_MS_ROOM_CREATE ? TeskSid::MatchingFail : TeskSid::MatchEnd;
        for (Answer& answer : answers) answer(static_cast<int32_t>(sid));
    }
}
