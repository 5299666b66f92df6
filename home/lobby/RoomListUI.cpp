/*
 * Draws the lobby's room list from the model and turns button clicks into model calls or callbacks
 * to the owner. Attach wires the buttons and the row binder once, then hides the panel. UpdateUi
 * reads the model and hands the list the room ids of the current page as strings, and BindRow
 * turns an id back into a room to fill its row. The tab, refresh and page buttons only tell the
 * model, so the panel changes when UpdateUi next runs.
 */
#include "home/lobby/RoomListUI.h"

#include <string>

#include "framework/lang/TeskLang.h"
#include "home/lobby/RoomText.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/list/ListView.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

namespace {

const Color kTabOn{0.93f, 0.76f, 0.36f, 1.0f};
const Color kTabOff{0.45f, 0.36f, 0.26f, 1.0f};

void SetShown(GameObject& root, const std::string& path, bool isShown) {
    if (GameObject* object = root.Find(path)) object->SetActive(isShown);
}

}  // namespace

// Must run before the other methods have any effect. The handlers capture this object and use its
// model pointer, so both must stay alive and in place for as long as the buttons can be clicked.
void RoomListUI::Attach(GameObject& gobj, LobbyModel& model, Actions actions) {
    _gobj = &gobj;
    _model = &model;
    _actions = std::move(actions);
    Transform& tf = gobj.GetTransform();
    TeskUui::InitButton(
        tf, "ChannelBt",
        [this] {
            if (_actions.onChannel) _actions.onChannel();
        },
        "SID_CHANNEL");
    TeskUui::InitButton(
        tf, "PublicTabBt", [this] { _model->SetTab(GameRoomTab::Public); }, "SID_PUBLIC");
    TeskUui::InitButton(
        tf, "PrivateTabBt", [this] { _model->SetTab(GameRoomTab::Private); }, "SID_PRIVATE");
    TeskUui::InitButton(
        tf, "RefreshBt", [this] { _model->ReloadList(true); }, "SID_REFRESH");
    TeskUui::InitButton(
        tf, "CreateBt",
        [this] {
            // The current tab is read at the click, not when the button is wired, so the owner
            // gets the tab the player is looking at.
            if (_actions.onCreate) _actions.onCreate(_model->Rooms().Tab());
        },
        "SID_CREATE");
    TeskUui::InitButton(
        tf, "CloseBt",
        [this] {
            if (_actions.onClose) _actions.onClose();
        },
        "");
    if (Text* close = BindOptional<Text>(gobj, "CloseBt/Text")) close->SetText("X");
    // The index is passed on without a bounds check: RoomListState clamps it, and UpdateUi hides
    // the button that would lead past the first or last page.
    TeskUui::InitButton(
        tf, "PagePanel/PrevBt", [this] { _model->SetPage(_model->Rooms().PageIndex() - 1); }, "");
    TeskUui::InitButton(
        tf, "PagePanel/NextBt", [this] { _model->SetPage(_model->Rooms().PageIndex() + 1); }, "");
    if (Text* prev = BindOptional<Text>(gobj, "PagePanel/PrevBt/Text")) prev->SetText("<");
    if (Text* next = BindOptional<Text>(gobj, "PagePanel/NextBt/Text")) next->SetText(">");
    TeskUui::InitText(tf, "EmptyTxt", "SID_NO_ROOM");
    _list = Bind<ListView>(gobj, "List/Viewport/Content");
    if (ListView* list = _list.Get()) {
        list->SetRowHeight(static_cast<float>(80));
        list->SetBinder([this](GameObject& row, const std::string& id) { BindRow(row, id); });
    }
    gobj.SetActive(false);
}

void RoomListUI::Show(bool isShow) {
    if (GameObject* gobj = _gobj.Get()) gobj->SetActive(isShow);
    // Has to follow the activation, because UpdateUi returns early while the panel is inactive.
    if (isShow) UpdateUi();
}

bool RoomListUI::IsShown() const {
    const GameObject* gobj = _gobj.Get();
    return gobj && gobj->IsActiveSelf();
}

void RoomListUI::UpdateUi() {
    GameObject* gobj = _gobj.Get();
    // Model changes are not drawn while the panel is hidden; Show catches up by drawing when it
    // opens.
    if (!gobj || !_model || !gobj->IsActiveSelf()) return;
    const RoomListState& rooms = _model->Rooms();
    const bool isLoading = _model->IsListLoading();
    if (Text* channel = BindOptional<Text>(*gobj, "ChannelTxt"))
        channel->SetText(TeskLang::Translate("SID_CHANNEL") + " " + std::to_string(_model->ViewChannelId()));
    if (Text* loading = BindOptional<Text>(*gobj, "LoadingTxt"))
        loading->SetText(TeskLang::Translate("SID_LOADING") + "...");
    SetShown(*gobj, "LoadingTxt", isLoading);
    SetShown(*gobj, "List", !isLoading);
    SetShown(*gobj, "PagePanel", !isLoading);
    // The empty notice waits for loading to end, so a list still on its way isn't reported as
    // having no rooms.
    SetShown(*gobj, "EmptyTxt", !isLoading && rooms.ViewRooms().empty());
    SetShown(*gobj, "PagePanel/PrevBt", rooms.HasPrevPage());
    SetShown(*gobj, "PagePanel/NextBt", rooms.HasNextPage());
    // The page index starts at 0 but is shown from 1, so index 0 of 3 pages reads "1 / 3".
    if (Text* page = BindOptional<Text>(*gobj, "PagePanel/PageTxt"))
        page->SetText(std::to_string(rooms.PageIndex() + 1) + " / " + std::to_string(rooms.PageCount()));
    if (Image* tab = BindOptional<Image>(*gobj, "PublicTabBt"))
        tab->SetColor(rooms.Tab() == GameRoomTab::Public ? kTabOn : kTabOff);
    if (Image* tab = BindOptional<Image>(*gobj, "PrivateTabBt"))
        tab->SetColor(rooms.Tab() == GameRoomTab::Private ? kTabOn : kTabOff);
    if (ListView* list = _list.Get()) {
        std::vector<std::string> ids;
        for (const ClientRoomInfo& room : rooms.PageRooms()) ids.push_back(std::to_string(room._roomId));
        list->SetItems(ids);
        list->RefreshAll();
        // Sizes the scroll content to the rows: 80 for each, matching the row height set in
        // Attach, plus 20 extra. Three rows give 260.
        if (auto* content = BindOptional<RectTransform>(*gobj, "List/Viewport/Content"))
            content->SetSizeDelta({0.0f, static_cast<float>(80 * ids.size() + 20)});
    }
}

void RoomListUI::BindRow(GameObject& row, const std::string& id) {
    const ClientRoomInfo* found = nullptr;
    // Looks through the whole tab rather than the page and compares ids as text, so nothing has to
    // be parsed. An id no longer in the view leaves the row as it was.
    for (const ClientRoomInfo& room : _model->Rooms().ViewRooms())
        if (std::to_string(room._roomId) == id) found = &room;
    if (!found) return;
    // Copied because the join handler below keeps the room beyond this call, while a later refresh
    // can replace the vector that the found pointer refers to.
    const ClientRoomInfo room = *found;
    Transform& tf = row.GetTransform();
    if (Text* name = BindOptional<Text>(row, "NameTxt")) name->SetText(room._roomName);
    if (Text* lock = BindOptional<Text>(row, "LockTxt")) lock->SetText(TeskLang::Translate("SID_LOCKED"));
    SetShown(row, "LockTxt", room._isUsePass);
    if (Text* noRate = BindOptional<Text>(row, "NoRateTxt"))
        noRate->SetText(TeskLang::Translate("SID_NO_RATE"));
    SetShown(row, "NoRateTxt", room._isNoRate);
    if (Text* time = BindOptional<Text>(row, "TimeTxt"))
        time->SetText(RoomText::ThinkTime(room._thinkTimeMinute));
    if (Text* seat = BindOptional<Text>(row, "Seat1Txt")) seat->SetText(RoomText::Seat(room._firstRchaInfo));
    if (Text* seat = BindOptional<Text>(row, "Seat2Txt")) seat->SetText(RoomText::Seat(room._secRchaInfo));
    // A pooled row keeps its button: the handler is replaced, not added again.
    if (Button* join = Bind<Button>(row, "JoinBt")) {
        join->OnClick().Clear();
        join->OnClick().Add([this, room] {
            if (_actions.onJoin) _actions.onJoin(room);
        });
    }
    TeskUui::InitText(tf, "JoinBt/Text", "SID_JOIN_ROOM");
}
