#pragma once

#include <cstdint>
#include <optional>

#include "home/lobby/JoinRoomPopup.h"
#include "home/lobby/PlaySettingsDlg.h"
#include "home/lobby/RoomListUI.h"
#include "platform/engine/object/Component.h"

class LobbyService;

// The lobby's panels on a scene's canvas: the play-online dialog (quick
// match, private match, the room list), the play-settings dialog, the room
// list with its channel dialog and the join dialog. One call opens each; the
// flows run in the lobby service's model, which outlives the scene.
class LobbyUI : public platform::Component {
public:
    // Builds the panels (hidden) under the canvas and returns their controller.
    static LobbyUI& Attach(platform::GameObject& canvas);
    static LobbyUI* Instance() { return _instance; }

    // The home panel's play buttons.
    void OpenLobby();  // play online: the play-online dialog
    void OnPlayWithAI();
    void OnPlayLocal();
    // The play-online dialog's buttons.
    void OnQuickMatch();
    void OnPrivateRoom();
    void OnPlayRoom();
    // From the friends panel.
    void OnInvitePlay(uint32_t friendId);
    void OnJoinFriendRoom(uint32_t friendId);

    void OpenRoomList(GameRoomTab tab);
    void OpenPlaySettings(PlaySettingMode mode, int32_t channelId,
                          std::optional<uint32_t> inviteFriendId = {});
    void OnJoin(const ClientRoomInfo& room);

    PlaySettingsDlg& Settings() { return _settingsDlg; }
    RoomListUI& RoomList() { return _roomList; }
    JoinRoomPopup& JoinPopup() { return _joinPopup; }

protected:
    void OnDestroy() override;

private:
    void Build(platform::GameObject& canvas);
    void ShowDialog(const char* name, bool isShow);

    static inline LobbyUI* _instance = nullptr;
    LobbyService* _service = nullptr;
    PlaySettingsDlg _settingsDlg;
    RoomListUI _roomList;
    JoinRoomPopup _joinPopup;
    platform::ObjectRef<platform::GameObject> _root;
    uint64_t _changedSub = 0;
    uint64_t _openJoinSub = 0;
};
