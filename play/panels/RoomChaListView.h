#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/player/ClientRoomChaInfo.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class ListView;
}  // namespace platform

class PlayRoomUi;
class RoomChaListItem;

// The viewer list's rows: copies of "UI/RoomChaListItem" under
// "Viewport/Content", laid out by the kit's ListView (80 units a row, the
// content 20 taller than its rows).
class RoomChaListView {
public:
    static constexpr float ITEM_HEIGHT = 80.0f;

    // The list view at `gobj` ("RoomChaListView").
    void Init(PlayRoomUi& playRoomUi, platform::GameObject& gobj);
    void Add(const ClientRoomChaInfo& rchaInfo, bool isUpdateContentSize);
    void Remove(const ClientRoomChaInfo& rchaInfo);
    void Clear();
    void UpdateContentSize();
    bool GetItem(uint32_t id, RoomChaListItem*& item) const;
    size_t GetCount() const { return _infos.size(); }
    void Show(bool isShow);
    // Binds every row again (the kick buttons follow the local client).
    void UpdateItems();

private:
    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<platform::ListView> _list;
    PlayRoomUi* _playRoomUi = nullptr;
    // Insertion order is display order: the ids in the list's order.
    std::vector<std::string> _ids;
    std::map<std::string, ClientRoomChaInfo> _infos;
};
