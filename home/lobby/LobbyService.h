#pragma once

#include <memory>

#include "home/lobby/ClientLobbyPort.h"
#include "home/lobby/LobbyModel.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/object/TrackedObject.h"

class TeskUuiPopup;
namespace platform {
class Engine;
}

// The lobby kept across scenes: the model on the client manager, fed by its
// master messages and host connection, and the popups every scene shows for
// it (the waiting popups and block screens, the notices, an invitation, a
// play request to this player's room).
class LobbyService : public platform::PersistentSingleton<LobbyService> {
public:
    // Creates the client manager and the service when they are missing.
    static LobbyService& EnsureCreated(platform::Engine& engine);

    LobbyModel& Model() { return *_model; }
    ClientLobbyPort* Port() { return _port.get(); }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void Update() override;

private:
    void ShowWaiting();
    void ShowInvitation();
    void ShowPlayRequest();
    void ShowNotice(const LobbyNotice& notice);

    std::unique_ptr<ClientLobbyPort> _port;
    std::unique_ptr<LobbyModel> _model;
    uint64_t _msgSub = 0;
    uint64_t _hostUpSub = 0;
    uint64_t _hostDownSub = 0;
    LobbyWait _shownWait = LobbyWait::None;
    platform::ObjectRef<TeskUuiPopup> _waitPopup;
    bool _isBlockShown = false;
    platform::ObjectRef<TeskUuiPopup> _invitePopup;
    uint32_t _shownInviterId = 0;
    platform::ObjectRef<TeskUuiPopup> _playRequestPopup;
    uint32_t _shownJoinerId = 0;
    int64_t _lastTickMs = 0;
};
