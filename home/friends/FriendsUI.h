#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/player/ClientChaRelation.h"
#include "home/friends/FriendsModel.h"
#include "home/friends/FriendsTab.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/Subscription.h"
#include "platform/engine/object/TrackedObject.h"

class AddRelationPopup;
class ClientManager;
namespace platform {
class GameObject;
class ListView;
}  // namespace platform

// The friends panel: three tabs (friends, requests received and sent,
// blocked players) listing the player's relations, the name entry for a
// friend request or a block, accept and decline on received requests, and a
// context menu on a row (invite, join the friend's room, remove). It keeps
// no relation data of its own: every redraw reads the player record through
// its FriendsModel, and the rows follow the relation changes the client
// manager applies.
class FriendsUI : public platform::Component {
public:
    static constexpr const char* kTemplatePath = "UI/Friends/FriendsUI";
    static constexpr const char* kObjectName = "FriendsUI";
    static constexpr const char* kListPath = "Dialog/List/Viewport/Content";

    struct Actions {
        // Invite an online friend / join the room of a friend in a room; when
        // unset, the panel sends the lobby's own master messages.
        std::function<void(const ClientChaRelation&)> onInvite;
        std::function<void(const ClientChaRelation&)> onJoinRoom;
        // The close button hid the panel (the lobby turns its badge off).
        std::function<void()> onClosed;
    };

    // Shows the friends panel over `canvas` (a scene's canvas), building it
    // there the first time. `tab` None keeps the open tab (Friends the first
    // time). Null when there is no client manager to read relations from.
    static FriendsUI* Open(platform::GameObject& canvas, FriendsTab tab = FriendsTab::None,
                           Actions actions = {});
    // The panel already built over `canvas`, or null.
    static FriendsUI* Find(platform::GameObject& canvas);

    void Init(ClientManager& manager, Actions actions = {});
    void SetActions(Actions actions) { _actions = std::move(actions); }
    void ShowUI(bool isShow);
    bool IsShown() const;
    void SetTab(FriendsTab tab);
    FriendsTab GetTab() const { return _tab; }
    // Fills the open tab again from the player record.
    void RefreshUI();
    // One relation changed: its row is taken out and, when it belongs to the
    // open tab, added again at the end.
    void ChaRelationUpdate(const ClientChaRelation& rela);
    void OnAccept(uint32_t id);
    void OnDecline(uint32_t id);
    // Opens the context menu of a row.
    void OnItemClick(uint32_t id);
    void OnInviteToPlayMenu();
    void OnJoinRoomMenu();
    void OnRemoveMenu();
    void OnAddClick();
    void OnClose();
    void HideContextMenu();

    // ---- For scripts, tests and the lobby ----
    FriendsModel& GetModel() { return *_model; }
    // Ids of the open tab's rows, in display order.
    std::vector<uint32_t> GetRowIds() const;
    // The row showing that player, or null.
    platform::GameObject* GetRow(uint32_t id) const;
    bool IsContextMenuShown() const;
    // The player whose context menu is open, 0 when none is.
    uint32_t GetMenuPlayer() const { return _lastClickId; }
    AddRelationPopup* GetAddPopup() const { return _addPopup.Get(); }

private:
    void BindRow(platform::GameObject& row, const std::string& id);
    void ShowRows(std::vector<uint32_t> ids);
    void TranslateTexts();

    ClientManager* _manager = nullptr;
    std::unique_ptr<FriendsModel> _model;
    Actions _actions;
    FriendsTab _tab = FriendsTab::None;
    uint32_t _lastClickId = 0;
    float _menuWidth = 220.0f;
    float _menuItemHeight = 56.0f;
    std::vector<uint32_t> _rowIds;
    std::vector<const platform::GameObject*> _wiredRows;
    platform::ObjectRef<platform::ListView> _list;
    platform::ObjectRef<AddRelationPopup> _addPopup;
    platform::SubscriptionSet _subscriptions;
};
