#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "data/common/TCMMsgId.h"
#include "framework/encoding/ByteArray.h"

class TeskNetClient;

// A second player for the lobby pictures: a guest account made through the
// web service (its captcha read through the servers' test hooks) and logged
// in on the master over the real transport.
class LobbyPeer {
public:
    LobbyPeer(int webPort, int masterPort, int adminPort, std::string adminToken);
    ~LobbyPeer();
    LobbyPeer(const LobbyPeer&) = delete;
    LobbyPeer& operator=(const LobbyPeer&) = delete;

    // Connects, makes the guest, logs in and takes the name; false with the
    // step in Error().
    bool LogIn(const std::string& name);
    void Send(const ByteArray& data);
    // The payload of the next message with that id within the wait, if any.
    std::optional<ByteArray> Next(TCMMsgId id, int waitMs = 10000);
    uint32_t Id() const { return _id; }
    const std::string& Error() const { return _error; }

private:
    bool Fail(std::string error);

    int _webPort, _masterPort, _adminPort;
    std::string _adminToken;
    std::shared_ptr<TeskNetClient> _client;
    std::mutex _lock;
    std::condition_variable _changed;
    std::deque<ByteArray> _received;
    bool _connected = false;
    uint32_t _id = 0;
    std::string _error;
};
