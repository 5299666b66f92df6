#pragma once

#include <functional>

#include "home/lobby/LobbyModel.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class ListView;
}  // namespace platform

// The channel room list: the viewed channel, the public and private tabs,
// the rows of the current page (RoomListItem: name, lock, no-rating mark,
// think time, both seats, the join button), paging, refresh, the channel
// choice and the create button. It draws from the lobby model.
class RoomListUI {
public:
    struct Actions {
        std::function<void()> onChannel;                    // opens the channel dialog
        std::function<void(GameRoomTab)> onCreate;          // opens the settings dialog
        std::function<void(const ClientRoomInfo&)> onJoin;  // opens the join dialog
        std::function<void()> onClose;
    };

    void Attach(platform::GameObject& gobj, LobbyModel& model, Actions actions);
    void Show(bool isShow);
    bool IsShown() const;
    // Draws the model's list state.
    void UpdateUi();

private:
    void BindRow(platform::GameObject& row, const std::string& id);

    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<platform::ListView> _list;
    LobbyModel* _model = nullptr;
    Actions _actions;
};
