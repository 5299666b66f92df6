/*
 * Turns the callbacks of a TeskNetClient into calls a test can block on. The callbacks record
 * connection changes and messages in a shared State under its mutex and signal its condition
 * variable; Connect, Next and WaitDisconnected wait on that variable, while Drain sleeps and then
 * empties the queue. A test connects first, then alternates Send with Next or Drain.
 */
#pragma once

// A master client over the real transport (the project's TeskNetClient),
// with the messages it receives queued for the test to wait on.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "data/common/TCMMsgId.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "net/client/TeskNetClient.h"

namespace master_test {

// One message the master sent.
struct Sent {
    TCMMsgId id = TCMMsgId::NONE;
    // The whole message including the id byte, which is why Reader() reads one byte before handing
    // the reader out.
    ByteArray payload;
    // A reader positioned after the id byte.
    TeskByte Reader() const {
        TeskByte reader(payload);
        reader.ReadByte();
        return reader;
    }
    // Fits messages whose body starts with a string right after the id.
    std::string Text() const {
        auto reader = Reader();
        return reader.ReadUTF8String();
    }
    JsonNode Json() const { return TeskJson::Parse(Text()); }
};

class MasterTestClient {
public:
    MasterTestClient() {
        // The callbacks capture the shared State by value and not `this`, so the State stays alive
        // for as long as a callback may use it.
        _client->onConnected.Add([state = _state](const TeskNetClient::NetWorkerPtr&) {
            std::lock_guard lock(state->lock);
            state->connected = true;
            state->changed.notify_all();
        });
        _client->onDisconnected.Add([state = _state](const TeskNetClient::NetWorkerPtr&) {
            std::lock_guard lock(state->lock);
            state->disconnected = true;
            state->changed.notify_all();
        });
        _client->onMsgReceived.Add([state = _state](const TeskNetPacket& packet) {
            packet._frame->_streamData.ResetPointer();
            auto bytes = packet._frame->_streamData.GetValidBytes();
            std::lock_guard lock(state->lock);
            // An empty packet has no id byte to read, so nothing is queued for it.
            if (!bytes.empty())
                state->received.push_back(
                    {static_cast<TCMMsgId>(bytes[0]), ByteArray(bytes.begin(), bytes.end())});
            state->changed.notify_all();
        });
    }
    // Shuts the client down while the other members still exist.
    ~MasterTestClient() { _client->Destroy(); }

    bool Connect(int port, const std::string& connectStr = "thaichess-1",
                 std::chrono::milliseconds wait = kWait) {
        _client->Connect(false, "127.0.0.1", "", port, connectStr, false, 0);
        std::unique_lock lock(_state->lock);
        // A disconnect ends the wait early, so a refused connection need not use up the whole
        // time. Neither flag is cleared again, so each connection needs its own object.
        return _state->changed.wait_for(lock, wait, [&] {
            return _state->connected || _state->disconnected;
        }) && _state->connected;
    }
    void Send(const ByteArray& payload) { _client->SendData(payload); }
    // Connects and does the application connect; the client id, or "" when
    // the master did not answer.
    std::string AppConnect(int port) {
        if (!Connect(port)) return {};
        TeskByteList list;
        list.Write(static_cast<uint8_t>(TCMMsgId::APP_CONNECT_REQ));
        list.Write(std::string(R"({"version":"1.1.10","type":2})"));
        Send(list.GetBytes());
        auto answer = Next(TCMMsgId::APP_CONNECT_RES);
        return answer ? TeskJson::GetString(answer->Json(), "clientId") : std::string();
    }

    // The next message with that id (earlier others are skipped and kept
    // in Skipped()), or none after the wait.
    std::optional<Sent> Next(TCMMsgId id) {
        std::unique_lock lock(_state->lock);
        std::optional<Sent> found;
        // The predicate runs under the lock and takes messages off the front until one matches.
        // With A, B, C queued, Next(B) records A's id, returns B and leaves C; a later Next(A) no
        // longer finds the skipped A. The ten seconds cover the whole wait, not each message.
        _state->changed.wait_for(lock, kWait, [&] {
            while (!_state->received.empty()) {
                Sent next = std::move(_state->received.front());
                _state->received.pop_front();
                if (next.id == id) {
                    found = std::move(next);
                    return true;
                }
                _skipped.push_back(next.id);
            }
            // Checked only once the queue is empty, so messages that came before a disconnect are
            // still delivered.
            return _state->disconnected;
        });
        return found;
    }
    // Every message that arrives within `window`.
    std::vector<Sent> Drain(std::chrono::milliseconds window) {
        // Sleeps without the lock so that the callback can keep queuing. Messages already waiting
        // before the call are returned too.
        std::this_thread::sleep_for(window);
        std::lock_guard lock(_state->lock);
        std::vector<Sent> out(_state->received.begin(), _state->received.end());
        _state->received.clear();
        return out;
    }
    bool WaitDisconnected() {
        std::unique_lock lock(_state->lock);
        return _state->changed.wait_for(lock, kWait, [&] { return _state->disconnected; });
    }
    const std::vector<TCMMsgId>& Skipped() const { return _skipped; }

private:
    static constexpr std::chrono::milliseconds kWait{10000};
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        bool connected = false, disconnected = false;
        std::deque<Sent> received;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::shared_ptr<TeskNetClient> _client = std::make_shared<TeskNetClient>();
    // Kept outside State because the callbacks never touch it; Next fills it on the calling
    // thread.
    std::vector<TCMMsgId> _skipped;
};

}  // namespace master_test
