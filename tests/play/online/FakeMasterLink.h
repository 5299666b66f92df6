#pragma once
// A scripted master over the real transport (loopback, OS-assigned port): it
// records what the client sends and pushes what the master would. It answers
// nothing by itself; the play scene needs no login to be asked.
#include <vector>

#include "OnlineFixture.h"

namespace OnlineTest {

class FakeMasterLink {
public:
    int Port() const { return _peer.Port(); }
    bool HasClient() const { return _peer.HasClient(); }
    void Push(const ByteArray& bytes) { _peer.Send(bytes); }
    std::vector<ByteArray> ReceivedWithId(uint8_t id) const {
        std::vector<ByteArray> found;
        for (const Sent& sent : _peer.SentOf(static_cast<TCHMsgId>(id))) found.push_back(sent.bytes);
        return found;
    }

private:
    FakeHost _peer{false};
};

}  // namespace OnlineTest
