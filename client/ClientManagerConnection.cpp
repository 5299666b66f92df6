// The master and host connections and the routing of master messages.
#include "client/ClientManager.h"
#include "client/session/ClientBuildSettings.h"
#include "framework/app/TeskMainThread.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "net/portfinder/PortFinderClient.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"

using namespace platform;

// Returns a configured client that is not yet connected and has no handlers, so the caller can
// subscribe before any event is raised. A connectInfo that is absent or not an object is passed on
// as no value.
std::shared_ptr<TeskNetClient> ClientManager::CreateNetClient() const {
    auto client = std::make_shared<TeskNetClient>();
    if (_options.transportSettings) client->SetTransportSettings(*_options.transportSettings);
    const JsonNode* connectInfo = TeskJson::Find(_configNode, "connectInfo");
    client->SetConnectInfoNode(connectInfo && connectInfo->is_object() ? std::optional<JsonNode>(*connectInfo)
                                                                       : std::nullopt);
    return client;
}

// The null test matters: a released client locks to null, and _masterClient is null after a
// disconnect. Comparing the two alone would make an old event look current.
bool ClientManager::IsCurrentMaster(const std::shared_ptr<TeskNetClient>& client) const {
    return client && client == _masterClient;
}

bool ClientManager::IsCurrentHost(const std::shared_ptr<TeskNetClient>& client) const {
    return client && client == _hostClient;
}

void ClientManager::MasterConnect() {
    _connectState = ConnectState::Connecting;
    MasterDisconnect();
    // Set again because MasterDisconnect has just put the state back to None.
    _connectState = ConnectState::Connecting;
    auto client = CreateNetClient();
    // The handlers are stored in the client itself, so a strong pointer captured in them would
    // form a cycle and keep the client alive.
    std::weak_ptr<TeskNetClient> weak = client;
    auto alive = std::weak_ptr<bool>(_alive);
    // Raised on the client's run thread: everything is handed to the main
    // thread, where the handlers check that the client is still the current one.
    std::vector<uint64_t> subscriptions;
    // The ids are stored in the order connected, disconnected, message. ReleaseClient removes them
    // by position, so a new subscription or another order has to be matched there.
    subscriptions.push_back(client->onConnected.Add([this, weak, alive](const TeskNetClient::NetWorkerPtr&) {
        TeskLog::Log(LogLevel::Test, "OnMasterConnected");
        TeskMainThread::RunMain([this, weak, alive] {
            if (!alive.expired()) OnMasterConnected(weak.lock());
        });
    }));
    subscriptions.push_back(
        client->onDisconnected.Add([this, weak, alive](const TeskNetClient::NetWorkerPtr&) {
            TeskLog::Log(LogLevel::Test, "OnMasterDisconnected");
            TeskMainThread::RunMain([this, weak, alive] {
                if (!alive.expired()) OnMasterDisconnected(weak.lock());
            });
        }));
    subscriptions.push_back(client->onMsgReceived.Add([this, weak, alive](const TeskNetPacket& packet) {
        // The packet is captured by value, because the reference belongs to the callback and may
        // end before the main thread gets to it.
        TeskMainThread::RunMain([this, weak, alive, packet] {
            if (!alive.expired()) OnMasterMsgReceived(weak.lock(), packet);
        });
    }));
    {
        // The client is published before Connect is called. An event raised early would otherwise
        // find another client in _masterClient, or none, and be dropped as outdated.
        std::lock_guard guard(_clientLock);
        _masterClient = client;
        _masterSubscriptions = std::move(subscriptions);
    }
    client->Connect(false, GetConfigString("mserverIp", ""), GetConfigString("mserverIpv6", ""), _mserverPort,
                    ClientBuildSettings::kConnectStr, _isIpv6, _mserverPort + 1);
}

// Takes a member and its subscription list by reference and empties both under _clientLock, then
// does the slow part on local copies without the lock. A second call finds a null client and
// returns, so callers need not check first.
void ClientManager::ReleaseClient(std::shared_ptr<TeskNetClient>& client,
                                  std::vector<uint64_t>& subscriptions) {
    std::shared_ptr<TeskNetClient> released;
    std::vector<uint64_t> ids;
    {
        std::lock_guard guard(_clientLock);
        released = std::move(client);
        client.reset();
        ids = std::move(subscriptions);
        subscriptions.clear();
    }
    if (!released) return;
    // The handlers go before Destroy, so closing on purpose is not reported as a lost connection.
    // Events already queued for the main thread are stopped by the check for the current client,
    // since the member is null by now.
    if (ids.size() == 3) {
        released->onConnected.Remove(ids[0]);
        released->onDisconnected.Remove(ids[1]);
        released->onMsgReceived.Remove(ids[2]);
    }
    released->Destroy();
}

// Leaves the state at None, so a caller that is about to connect again has to set Connecting after
// this call.
void ClientManager::MasterDisconnect() {
    ReleaseClient(_masterClient, _masterSubscriptions);
    _connectState = ConnectState::None;
}

// Without a client the data is dropped silently, not queued, and the caller gets no sign of it.
void ClientManager::SendMasterData(std::span<const uint8_t> data) {
    if (_masterClient) _masterClient->SendData(data);
}

void ClientManager::OnMasterConnected(const std::shared_ptr<TeskNetClient>& client) {
    if (!IsCurrentMaster(client)) return;
    // Stores the address family that actually worked, so that the next connect and the web
    // requests begin with it. The preference is written only when the family has changed.
    if (client->IsUseIpv6() != _isIpv6) {
        _isIpv6 = client->IsUseIpv6();
        TeskPref::SetInt("isIpv6", _isIpv6 ? 1 : 0);
        _http->SetIpv6First(_isIpv6);
    }
    // The state stays Connecting at this point: an open transport is not enough, and
    // HandleAppConnectRes sets Connected once the master has accepted the application.
    RequestAppConnect();
}

void ClientManager::OnMasterDisconnected(const std::shared_ptr<TeskNetClient>& client) {
    if (!IsCurrentMaster(client)) return;
    OnMasterConnectionLost();
}

// MasterDisconnect removes the handlers, so no disconnect event would follow and the loss is
// handled by a direct call. The client is already null by then, which means the popup says
// disconnected and not connect failed.
void ClientManager::DropMasterConnection() {
    if (!_masterClient) return;
    MasterDisconnect();
    OnMasterConnectionLost();
}

void ClientManager::OnMasterConnectionLost() {
    if (_isSceneMode) return;
    _connectState = ConnectState::None;
    // In the Play scene no popup is opened here; only the event below tells the listeners about
    // the loss.
    if (_curScene != TCScene::Play) {
        std::string msgSid = "SID_DISCONNECTED";
        // Tells a connection that could not be made from one that was lost later. The first gets
        // the Error state, a web report with the details of both address families, and its own
        // message.
        if (_masterClient && _masterClient->IsConnectError()) {
            _connectState = ConnectState::Error;
            auto v6 = _masterClient->GetIpv6ConnectInfoNode();
            auto v4 = _masterClient->GetIpv4ConnectInfoNode();
            SendWebErrorReport("Connect", std::string("isIpv6:") + (_isIpv6 ? "True" : "False") + "\t" +
                                              (v6 ? TeskJson::ToText(*v6) : "") + "\t" +
                                              (v4 ? TeskJson::ToText(*v4) : ""));
            msgSid = "SID_CONNECT_FAIL";
        }
        ShowExitPopup("SID_FAIL", msgSid);
    }
    _onMasterDisconnected.Raise();
}

void ClientManager::OnMasterMsgReceived(const std::shared_ptr<TeskNetClient>& client,
                                        const TeskNetPacket& packet) {
    if (!IsCurrentMaster(client)) return;
    HandleMasterMessage(packet);
}

// The first byte of a frame is the message id and the rest belongs to the handler. Handlers may
// throw on bad content: the catch blocks log it, the message is then not passed on to the
// listeners, and the connection stays open.
void ClientManager::HandleMasterMessage(const TeskNetPacket& packet) {
    try {
        if (!packet._frame) return;
        TeskByte& reader = packet._frame->_streamData;
        // Rewinds the frame, because the reader keeps its position inside the packet and an
        // earlier read may have moved it.
        reader.ResetPointer();
        const auto id = static_cast<TCMMsgId>(reader.ReadByte());
        if (id == TCMMsgId::MSG_RES) {
            HandleMsgRes(reader);
        } else {
            TeskLog::Log(LogLevel::Test, "[OnMasterMsgReceived]\t" + TCMMsgIdText(static_cast<uint8_t>(id)));
            switch (id) {
                case TCMMsgId::APP_CONNECT_RES:
                    HandleAppConnectRes(reader);
                    break;
                case TCMMsgId::DATE_UPDATE:
                    HandleDateUpdate(reader);
                    break;
                case TCMMsgId::DOWN_TIME:
                    HandleDownTime(reader);
                    break;
                case TCMMsgId::SRV_MSG:
                    HandleSrvMsg(reader);
                    break;
                default:
                    break;
            }
            // These updates change _playerData, so they are left out until the player data has
            // been loaded. The listeners still receive the packet through the event below.
            if (_loadData._isPlayerDataLoad) {
                switch (id) {
                    case TCMMsgId::CHA_NAME_UPDATE:
                        HandleChaNameUpdate(reader);
                        break;
                    case TCMMsgId::CHA_STATS_UPDATE:
                        HandleChaStatsUpdate(reader);
                        break;
                    case TCMMsgId::CHA_CCY_UPDATE:
                        HandleCurrencyUpdate(reader);
                        break;
                    case TCMMsgId::CHA_EFF_UPDATE:
                        HandleChaEffUpdate(reader);
                        break;
                    case TCMMsgId::CHA_ITEM_UPDATE:
                        HandleChaItemUpdate(reader);
                        break;
                    case TCMMsgId::CHA_SKILL_UPDATE:
                        HandleChaSkillUpdate(reader);
                        break;
                    case TCMMsgId::CHA_QUEST_UPDATE:
                        HandleChaQuestUpdate(reader);
                        break;
                    case TCMMsgId::CHA_RELA_UPDATE:
                        HandleRelationUpdate(reader);
                        break;
                    case TCMMsgId::SV_ACTIVE_STATUS_UPDATE:
                        HandleActiveStatusUpdate(reader);
                        break;
                    default:
                        break;
                }
            }
        }
        // Raised after the handlers, so listeners see the updated state. The read position is
        // wherever the handler stopped, so a listener that reads the frame has to rewind it first.
        _onMasterMsgReceived.Raise(packet);
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[OnMsgReceived]\tException:") + e.what());
    } catch (...) {
        TeskLog::Log(LogLevel::Error, "[OnMsgReceived]\tException:unknown");
    }
}

void ClientManager::HostConnect(const std::string& ip, const std::string& ipv6, int32_t port) {
    HostDisconnect();
    auto client = CreateNetClient();
    std::weak_ptr<TeskNetClient> weak = client;
    auto alive = std::weak_ptr<bool>(_alive);
    // Hands an event to the main thread and checks there, not when it is raised, whether the
    // client is still current, since it may be replaced while the event waits. The _alive test
    // comes first because IsCurrentHost already uses the manager.
    auto relay = [this, weak, alive](auto raise) {
        TeskMainThread::RunMain([this, weak, alive, raise] {
            if (!alive.expired() && IsCurrentHost(weak.lock())) raise();
        });
    };
    std::vector<uint64_t> subscriptions;
    subscriptions.push_back(client->onConnected.Add(
        [this, relay](const TeskNetClient::NetWorkerPtr&) { relay([this] { _onHostConnected.Raise(); }); }));
    subscriptions.push_back(client->onDisconnected.Add([this, relay](const TeskNetClient::NetWorkerPtr&) {
        relay([this] { _onHostDisconnected.Raise(); });
    }));
    subscriptions.push_back(client->onMsgReceived.Add([this, relay](const TeskNetPacket& packet) {
        relay([this, packet] { _onHostMsgReceived.Raise(packet); });
    }));
    // Begins with the address family the master connection uses, or with IPv4 when there is no
    // master client.
    const bool isIpv6First = _masterClient ? _masterClient->IsUseIpv6() : false;
    {
        std::lock_guard guard(_clientLock);
        _hostClient = client;
        _hostSubscriptions = std::move(subscriptions);
    }
    client->Connect(false, ip, ipv6, port, ClientBuildSettings::kConnectStr, isIpv6First, port + 1);
}

void ClientManager::HostDisconnect() {
    if (_hostClient) TeskLog::Log(LogLevel::Test, "[HostDisconnect]");
    ReleaseClient(_hostClient, _hostSubscriptions);
}

void ClientManager::SendHostData(std::span<const uint8_t> data) {
    if (_hostClient) _hostClient->SendData(data);
}

void ClientManager::Disconnect() {
    try {
        MasterDisconnect();
        HostDisconnect();
        PortFinderCliStop();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("Disconnect Exception:") + e.what());
    }
    // Outside the try block, so the loaded data is cleared even when closing a connection has
    // thrown.
    _loadData.Clear();
}

// Stops a running client first, so at most one port finder exists at a time.
void ClientManager::PortFinderCliStart() {
    PortFinderCliStop();
    _portFinderCli = std::make_shared<TeskVorn::Networking::PortFinderClient>();
    _portFinderCli->Start(GetConfigString("mserverIpv6", ""));
}

void ClientManager::PortFinderCliStop() {
    if (!_portFinderCli) return;
    _portFinderCli->Stop();
    _portFinderCli.reset();
}
