/*
 * Keeps the viewers of a room and feeds them to a ListView as rows. _ids holds the order and
 * _infos the data, and both must hold the same ids; the binder looks a row's id up in _infos and
 * gives the row its RoomChaListItem on first use.
 */
#include "play/panels/RoomChaListView.h"

#include <algorithm>

#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/list/ListView.h"
#include "play/panels/PlayRoomUi.h"
#include "play/panels/RoomChaListItem.h"

using namespace platform;

void RoomChaListView::Init(PlayRoomUi& playRoomUi, GameObject& gobj) {
    _playRoomUi = &playRoomUi;
    _gobj = &gobj;
    _list = Bind<ListView>(gobj, "Viewport/Content");
    ListView* list = _list.Get();
    if (!list) return;
    list->SetRowHeight(ITEM_HEIGHT);
    list->SetBinder([this](GameObject& row, const std::string& id) {
        auto found = _infos.find(id);
        if (found == _infos.end() || !_playRoomUi) return;
        auto* item = row.GetComponent<RoomChaListItem>();
        if (!item) item = &row.AddComponent<RoomChaListItem>();
        item->Init(*_playRoomUi, found->second);
        item->UpdateUi();
    });
    Clear();
}

// An id already listed keeps its place and gets the new data. Pass false while adding many, then
// call UpdateContentSize once, since the list is not told before that.
void RoomChaListView::Add(const ClientRoomChaInfo& rchaInfo, bool isUpdateContentSize) {
    const std::string id = std::to_string(rchaInfo._id);
    if (!_infos.count(id)) _ids.push_back(id);
    _infos[id] = rchaInfo;
    if (isUpdateContentSize) UpdateContentSize();
}

void RoomChaListView::Remove(const ClientRoomChaInfo& rchaInfo) {
    const std::string id = std::to_string(rchaInfo._id);
    if (!_infos.erase(id)) return;
    _ids.erase(std::remove(_ids.begin(), _ids.end(), id), _ids.end());
    UpdateContentSize();
}

void RoomChaListView::Clear() {
    _ids.clear();
    _infos.clear();
    UpdateContentSize();
}

// The list view lays the rows out and sizes its content to them.
void RoomChaListView::UpdateContentSize() {
    if (ListView* list = _list.Get()) {
        list->SetItems(_ids);
        // Replacing the data of a known viewer leaves _ids unchanged, so the rows are refreshed
        // explicitly.
        for (const std::string& id : _ids) list->Refresh(id);
    }
}

void RoomChaListView::UpdateItems() {
    if (ListView* list = _list.Get()) list->RefreshAll();
}

// False, with `item` null, when the list has no row for the id or the row was not bound yet.
bool RoomChaListView::GetItem(uint32_t id, RoomChaListItem*& item) const {
    item = nullptr;
    const ListView* list = _list.Get();
    GameObject* row = list ? list->GetRow(std::to_string(id)) : nullptr;
    if (row) item = row->GetComponent<RoomChaListItem>();
    return item != nullptr;
}

void RoomChaListView::Show(bool isShow) {
    if (GameObject* gobj = _gobj.Get()) gobj->SetActive(isShow);
}
