// Message handling off the network threads: the handler executor and the
// per-client strands that the servers build on.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

#include "framework/encoding/TeskEndian.h"
#include "net/server/HandlerExecutor.h"
#include "net/server/PeerStrands.h"
#include "net/tcp/TCPServer.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using namespace NetTest;

namespace {

const std::string kConnectStr = "peer-strands-test";

// Records what it is called with, and can hold every call until released.
class RecordingHandler : public PeerHandler {
public:
    std::shared_ptr<EventLog> log = std::make_shared<EventLog>();
    std::mutex lock;
    std::vector<std::thread::id> threads;
    std::vector<FramePtr> frames;

    void Hold() { _held = true; }
    void Release() {
        {
            std::lock_guard guard(_holdLock);
            _held = false;
        }
        // Several strands can be blocked at once, so all of them are woken.
        _released.notify_all();
    }

    void OnPeerAccepted(const PlayerPtr& peer) override { Record("accepted:" + Id(peer)); }
    void OnPeerData(const PlayerPtr& peer, const FramePtr& frame) override {
        {
            // Stored before Record can block, so a held call has its frame in the list already.
            std::lock_guard guard(lock);
            frames.push_back(frame);
        }
        Record("data:" + Id(peer) + ":" + ToHex(frame->_streamData.GetValidBytes()));
    }
    void OnPeerLeft(const PlayerPtr& peer) override { Record("left:" + Id(peer)); }

private:
    static std::string Id(const PlayerPtr& peer) { return std::to_string(peer->_networkId); }
    // Blocks the calling executor thread while the handler is held. The thread id is stored before
    // the line is logged, so a test that has waited for a line also finds its thread.
    void Record(const std::string& line) {
        {
            std::unique_lock guard(_holdLock);
            _released.wait(guard, [&] { return !_held; });
        }
        {
            std::lock_guard guard(lock);
            threads.push_back(std::this_thread::get_id());
        }
        log->Add(line);
    }

    std::mutex _holdLock;
    std::condition_variable _released;
    bool _held = false;
};

// A listening server whose events go through PeerStrands to a RecordingHandler on three executor
// threads. It also records what the server raises directly, so tests can compare the network side
// with the handler side.
struct StrandServer {
    HandlerExecutor executor{3};
    std::shared_ptr<TCPServer> server = std::make_shared<TCPServer>();
    std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();
    std::shared_ptr<PeerStrands> strands;
    // Disconnects as the server raises them, independent of a handler that is held.
    std::shared_ptr<EventLog> network = std::make_shared<EventLog>();
    std::mutex networkLock;
    std::vector<std::thread::id> networkThreads;
    std::vector<FramePtr> raised;

    explicit StrandServer(size_t maxWaiting = PeerStrands::DEFAULT_MAX_WAITING_FRAMES) {
        server->SetConnectStr(kConnectStr);
        // Attached before Connect opens the port, so no client can be accepted without the strands
        // hearing of it.
        strands = PeerStrands::Attach(server, executor, handler, maxWaiting);
        server->_byteDataReceived.Add([this](const PlayerPtr&, const FramePtr& frame) {
            std::lock_guard guard(networkLock);
            networkThreads.push_back(std::this_thread::get_id());
            raised.push_back(frame);
        });
        server->playerDisconnected.Add([log = network](const PlayerPtr& p, const NetWorkerPtr&) {
            log->Add("left:" + std::to_string(p->_networkId));
        });
        // Port 0 lets the system pick a free one; clients ask GetPort for it.
        server->Connect("127.0.0.1", 0);
    }
    ~StrandServer() {
        // Release comes first: a call still held would never return, and Join would wait for it
        // forever.
        handler->Release();
        server->Disconnect();
        strands->Detach();
        executor.Join();
    }
};

// Does the client side of the handshake and returns the network id from the start of the response
// payload, or 0 after a recorded failure. It uses EXPECT because the fatal ASSERT macros need a
// function returning void.
uint64_t AcceptRaw(TCPServer& server, RawClient& client) {
    EXPECT_TRUE(client.ConnectWith(server.GetPort(), kConnectStr));
    auto response = client.ReadFrame();
    EXPECT_TRUE(response && response->id == VornMsgId::CONNECT_RES);
    return response ? TeskEndian::Load<uint64_t>(response->payload.data()) : 0;
}

// Reads frames until a DISCONNECT or the end of the stream.
bool ReadUntilDisconnect(RawClient& client) {
    // Frames queued ahead of the DISCONNECT are skipped. When no further frame can be read, the
    // result depends on whether the stream really ended.
    while (auto frame = client.ReadFrame())
        if (frame->id == VornMsgId::DISCONNECT) return true;
    return client.WaitForEof();
}

TEST(PeerStrandsTest, EachClientsEventsRunInOrderOffTheNetworkThreadsWithTheSameFrame) {
    StrandServer s;
    RawClient a, b;
    const std::string idA = std::to_string(AcceptRaw(*s.server, a));
    const std::string idB = std::to_string(AcceptRaw(*s.server, b));
    for (int i = 0; i < 20; ++i) {
        // Turns the index into two hex digits: 10 gives 0a, 16 gives 10 and 19 gives 13.
        const std::string hex =
            i < 16 ? "0" + std::string(1, "0123456789abcdef"[i]) : "1" + std::to_string(i - 16);
        a.Write(WireFrame(VornMsgId::BYTE_DATA, 10 + static_cast<uint64_t>(i), hex));
        b.Write(WireFrame(VornMsgId::BYTE_DATA, 10 + static_cast<uint64_t>(i), hex));
    }
    // Closed right behind the last write, so the leave event has to queue up after data that may
    // not have been handled yet.
    a.CloseConnection();
    b.CloseConnection();
    ASSERT_TRUE(s.handler->log->WaitFor("left:" + idA));
    ASSERT_TRUE(s.handler->log->WaitFor("left:" + idB));

    for (const std::string& id : {idA, idB}) {
        std::vector<std::string> mine;
        // The log mixes both clients. Searching for the id alone would let 1 match 12, so data
        // lines are matched with the colon after the id and the other two as whole lines.
        for (const std::string& line : s.handler->log->Lines())
            if (line.find(":" + id) != std::string::npos &&
                (line.rfind("data:" + id + ":", 0) == 0 || line == "accepted:" + id || line == "left:" + id))
                mine.push_back(line);
        // One accepted, twenty data and one left.
        ASSERT_EQ(mine.size(), 22u) << id;
        EXPECT_EQ(mine.front(), "accepted:" + id);
        EXPECT_EQ(mine.back(), "left:" + id);
        for (int i = 0; i < 20; ++i) {
            const std::string hex =
                i < 16 ? "0" + std::string(1, "0123456789abcdef"[i]) : "1" + std::to_string(i - 16);
            EXPECT_EQ(mine[static_cast<size_t>(i) + 1], "data:" + id + ":" + hex) << id;
        }
    }
    std::lock_guard guard(s.handler->lock);
    std::lock_guard networkGuard(s.networkLock);
    // Handed over by pointer: the handler sees the very frames the network
    // thread raised.
    ASSERT_EQ(s.handler->frames.size(), s.raised.size());
    for (const FramePtr& frame : s.handler->frames)
        EXPECT_NE(std::find(s.raised.begin(), s.raised.end(), frame), s.raised.end());
    for (std::thread::id handlerThread : s.handler->threads)
        EXPECT_EQ(std::find(s.networkThreads.begin(), s.networkThreads.end(), handlerThread),
                  s.networkThreads.end());
}

TEST(PeerStrandsTest, AClientWhoseHandlerFallsBehindIsDroppedOthersGoOn) {
    StrandServer s(4);
    RawClient flooding;
    const uint64_t id = AcceptRaw(*s.server, flooding);
    // The accepted call has to be finished before Hold, or it would block too and the count of
    // waiting frames would be off.
    ASSERT_TRUE(s.handler->log->WaitFor("accepted:" + std::to_string(id)));
    s.handler->Hold();
    // With the handler held, one frame can sit in the running call and four can wait, so ten are
    // more than fit.
    for (int i = 0; i < 10; ++i)
        flooding.Write(WireFrame(VornMsgId::BYTE_DATA, 2 + static_cast<uint64_t>(i), "AA"));
    EXPECT_TRUE(ReadUntilDisconnect(flooding));
    // The server lets the client go while its handler is still blocked.
    EXPECT_TRUE(s.network->WaitFor("left:" + std::to_string(id)));
    s.handler->Release();
    ASSERT_TRUE(s.handler->log->WaitFor("left:" + std::to_string(id)));
    // At most the running frame plus the four waiting ones reach the handler.
    EXPECT_LE(s.handler->log->Count("data:" + std::to_string(id) + ":aa"), 5u);

    RawClient next;
    const uint64_t nextId = AcceptRaw(*s.server, next);
    next.Write(WireFrame(VornMsgId::BYTE_DATA, 2, "BB"));
    EXPECT_TRUE(s.handler->log->WaitFor("data:" + std::to_string(nextId) + ":bb"));
}

TEST(PeerStrandsTest, PostRunsOnAKnownClientsStrandOnly) {
    StrandServer s;
    RawClient client;
    const uint64_t id = AcceptRaw(*s.server, client);
    // The client may read its response before the strands have registered it, so the test waits
    // for the entry.
    ASSERT_TRUE(WaitUntil([&] { return s.strands->PeerCount() == 1; }));
    // Shared with the posted work, which may outlive the test body if an assertion ends it early.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    EXPECT_TRUE(s.strands->Post(id, [ran] { *ran = true; }));
    EXPECT_TRUE(WaitUntil([&] { return ran->load(); }));
    EXPECT_FALSE(s.strands->Post(id + 100, [] {}));
    client.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return s.strands->PeerCount() == 0; }));
    EXPECT_FALSE(s.strands->Post(id, [] {}));
}

TEST(HandlerExecutorTest, AStrandRunsItsWorkOneAtATimeInOrderAndSurvivesAThrow) {
    HandlerExecutor executor(4);
    auto strand = executor.MakeStrand();
    // Has no lock on purpose: the strand itself must keep the four threads from touching it at the
    // same time.
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 200; ++i) {
        HandlerExecutor::Post(strand, [&, i] {
            // fetch_add returns the count before this call, so anything but 0 means that another
            // item is still inside.
            if (inside.fetch_add(1) != 0) overlapped = true;
            order.push_back(i);
            inside.fetch_sub(1);
            // Thrown after the counter went back down; otherwise each later item would look like
            // an overlap. Items 51 to 199 must still run.
            if (i == 50) throw std::runtime_error("handler failed");
        });
    }
    // Waits for all posted work, which makes the plain reads of order below valid.
    executor.Join();
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(order.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

}  // namespace
