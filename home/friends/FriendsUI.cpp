#include "home/friends/FriendsUI.h"

#include <algorithm>

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "home/friends/AddRelationPopup.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/list/ListView.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

namespace {

constexpr const char* kMenuPath = "Menu";
constexpr const char* kMenuBlockerPath = "MenuBlocker";
constexpr const char* kMenuButtons[] = {"Menu/InviteBt", "Menu/JoinRoomBt", "Menu/RemoveBt"};

struct TabButton {
    FriendsTab tab;
    const char* path;
    const char* sid;
};
constexpr TabButton kTabs[] = {
    {FriendsTab::Friends, "Dialog/FriendsTabBt", "SID_FRIENDS"},
    {FriendsTab::Request, "Dialog/RequestTabBt", "SID_REQUEST"},
    {FriendsTab::Block, "Dialog/BlockTabBt", "SID_BLOCK"},
};

void SetShown(GameObject& root, const std::string& path, bool isShow) {
    if (GameObject* object = root.Find(path)) object->SetActive(isShow);
}

void SetText(GameObject& root, const std::string& path, const std::string& sid) {
    if (Text* text = BindOptional<Text>(root, path))
        text->SetText(sid.empty() ? std::string() : TeskLang::Translate(sid));
}

}  // namespace

FriendsUI* FriendsUI::Find(GameObject& canvas) {
    GameObject* panel = canvas.Find(kObjectName);
    return panel ? panel->GetComponent<FriendsUI>() : nullptr;
}

FriendsUI* FriendsUI::Open(GameObject& canvas, FriendsTab tab, Actions actions) {
    ClientManager* manager = ClientManager::Instance();
    if (!manager) return nullptr;
    FriendsUI* ui = Find(canvas);
    if (!ui) {
        GameObject* panel = canvas.GetEngine().InstantiatePath(kTemplatePath, &canvas);
        if (!panel) return nullptr;
        panel->SetName(kObjectName);
        ui = &panel->AddComponent<FriendsUI>();
        ui->Init(*manager, std::move(actions));
    } else if (actions.onInvite || actions.onJoinRoom || actions.onClosed) {
        ui->SetActions(std::move(actions));
    }
    ui->ShowUI(true);
    if (tab != FriendsTab::None) ui->SetTab(tab);
    return ui;
}

void FriendsUI::Init(ClientManager& manager, Actions actions) {
    _manager = &manager;
    _actions = std::move(actions);
    _model = std::make_unique<FriendsModel>(manager);
    GameObject& root = GetGameObject();
    Transform& tf = GetTransform();
    for (const TabButton& tab : kTabs) {
        const FriendsTab which = tab.tab;
        TeskUui::InitButton(
            tf, tab.path, [this, which] { SetTab(which); }, tab.sid);
    }
    TeskUui::InitButton(
        tf, "Dialog/AddBt", [this] { OnAddClick(); }, "SID_ADD");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    TeskUui::InitButton(
        tf, kMenuButtons[0], [this] { OnInviteToPlayMenu(); }, "SID_INVITE");
    TeskUui::InitButton(
        tf, kMenuButtons[1], [this] { OnJoinRoomMenu(); }, "SID_JOIN_ROOM");
    TeskUui::InitButton(
        tf, kMenuButtons[2], [this] { OnRemoveMenu(); }, "SID_REMOVE");
    TeskUui::InitButton(
        tf, kMenuBlockerPath, [this] { HideContextMenu(); }, "");
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_FRIENDS");
    if (GameObject* menu = root.Find(kMenuPath)) {
        if (auto* rect = menu->GetComponent<RectTransform>()) _menuWidth = rect->GetSizeDelta().x;
        if (GameObject* item = root.Find(kMenuButtons[0]))
            if (auto* rect = item->GetComponent<RectTransform>()) _menuItemHeight = rect->GetSizeDelta().y;
    }
    _list = Bind<ListView>(root, kListPath);
    if (ListView* list = _list.Get())
        list->SetBinder([this](GameObject& row, const std::string& id) { BindRow(row, id); });
    if (GameObject* popup = root.Find("AddRelationPopup")) {
        _addPopup = &popup->AddComponent<AddRelationPopup>();
        _addPopup->Init([this](Relation rel, const std::string& name) { _model->RequestFriend(rel, name); });
    }
    _subscriptions.Subscribe(_model->onRelationChanged,
                             [this](const ClientChaRelation& rela) { ChaRelationUpdate(rela); });
    _subscriptions.Subscribe(_model->onRelationsReloaded, [this] {
        if (_tab != FriendsTab::None) RefreshUI();
    });
    root.SetActive(false);
}

void FriendsUI::ShowUI(bool isShow) {
    if (!isShow) {
        HideContextMenu();
        GetGameObject().SetActive(false);
        return;
    }
    GetGameObject().SetActive(true);
    // The language may have changed while the panel was hidden.
    TranslateTexts();
    if (_tab == FriendsTab::None)
        SetTab(FriendsTab::Friends);
    else
        RefreshUI();
}

bool FriendsUI::IsShown() const {
    return GetGameObject().IsActiveSelf();
}

void FriendsUI::TranslateTexts() {
    Transform& tf = GetTransform();
    for (const TabButton& tab : kTabs) TeskUui::InitButton(tf, tab.path, {}, tab.sid);
    TeskUui::InitButton(tf, "Dialog/AddBt", {}, "SID_ADD");
    TeskUui::InitButton(tf, kMenuButtons[0], {}, "SID_INVITE");
    TeskUui::InitButton(tf, kMenuButtons[1], {}, "SID_JOIN_ROOM");
    TeskUui::InitButton(tf, kMenuButtons[2], {}, "SID_REMOVE");
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_FRIENDS");
    if (ListView* list = _list.Get()) list->RefreshAll();
}

void FriendsUI::SetTab(FriendsTab tab) {
    _tab = tab;
    HideContextMenu();
    RefreshUI();
}

void FriendsUI::RefreshUI() {
    GameObject& root = GetGameObject();
    // The open tab's button is shown pressed (not clickable).
    for (const TabButton& tab : kTabs)
        if (Button* button = BindOptional<Button>(root, tab.path)) button->SetInteractable(tab.tab != _tab);
    std::vector<uint32_t> ids;
    for (const ClientChaRelation& rela : _model->TabRows(_tab)) ids.push_back(rela._id);
    ShowRows(std::move(ids));
}

void FriendsUI::ShowRows(std::vector<uint32_t> ids) {
    _rowIds = std::move(ids);
    ListView* list = _list.Get();
    if (!list) return;
    std::vector<std::string> names;
    names.reserve(_rowIds.size());
    for (uint32_t id : _rowIds) names.push_back(std::to_string(id));
    list->SetItems(names);
}

void FriendsUI::ChaRelationUpdate(const ClientChaRelation& rela) {
    if (_tab == FriendsTab::None) return;
    if (_lastClickId == rela._id) HideContextMenu();
    std::vector<uint32_t> ids = _rowIds;
    ids.erase(std::remove(ids.begin(), ids.end(), rela._id), ids.end());
    if (FriendsModel::BelongsTo(rela, _tab)) ids.push_back(rela._id);
    ShowRows(std::move(ids));
    if (ListView* list = _list.Get()) list->Refresh(std::to_string(rela._id));
}

void FriendsUI::BindRow(GameObject& row, const std::string& idText) {
    uint32_t id = 0;
    try {
        id = static_cast<uint32_t>(std::stoul(idText));
    } catch (const std::exception&) {
        return;
    }
    // Handlers are added once per row; they read the row's current id from
    // its name, which the list keeps equal to the item's id.
    if (std::find(_wiredRows.begin(), _wiredRows.end(), &row) == _wiredRows.end()) {
        _wiredRows.push_back(&row);
        auto rowId = [&row]() -> uint32_t {
            try {
                return static_cast<uint32_t>(std::stoul(row.GetName()));
            } catch (const std::exception&) {
                return 0;
            }
        };
        if (Button* press = row.GetComponent<Button>())
            press->OnClick().Add([this, rowId] { OnItemClick(rowId()); });
        if (Button* accept = BindOptional<Button>(row, "AcceptBt"))
            accept->OnClick().Add([this, rowId] { OnAccept(rowId()); });
        if (Button* decline = BindOptional<Button>(row, "DeclineBt"))
            decline->OnClick().Add([this, rowId] { OnDecline(rowId()); });
    }
    const ClientChaRelation* rela = _model->Find(id);
    const ClientChaRelation shown = rela ? *rela : ClientChaRelation{};
    if (Text* name = BindOptional<Text>(row, "NameTxt")) name->SetText(shown._name);
    SetText(row, "StatusTxt", FriendsModel::StatusSid(shown));
    SetText(row, "RelationTxt", FriendsModel::RelationSid(shown));
    const bool isReceived = shown._relation == Relation::FriReqFrom;
    SetShown(row, "AcceptBt", isReceived);
    SetShown(row, "DeclineBt", isReceived);
    if (isReceived) {
        SetText(row, "AcceptBt/Text", "SID_ACCEPT");
        SetText(row, "DeclineBt/Text", "SID_DECLINE");
    }
}

void FriendsUI::OnAccept(uint32_t id) {
    if (_tab == FriendsTab::Request) _model->AnswerRequest(id, true);
    HideContextMenu();
}

void FriendsUI::OnDecline(uint32_t id) {
    if (_tab == FriendsTab::Request) _model->AnswerRequest(id, false);
    HideContextMenu();
}

void FriendsUI::OnItemClick(uint32_t id) {
    const ClientChaRelation* rela = _model->Find(id);
    if (!rela) return;
    GameObject& root = GetGameObject();
    const bool isFriendsTab = _tab == FriendsTab::Friends;
    const bool visible[] = {isFriendsTab && rela->_status == ActiveStatus::Online,
                            isFriendsTab && rela->_status == ActiveStatus::InRoom, true};
    int shown = 0;
    for (size_t i = 0; i < std::size(kMenuButtons); ++i) {
        GameObject* item = root.Find(kMenuButtons[i]);
        if (!item) continue;
        item->SetActive(visible[i]);
        if (!visible[i]) continue;
        if (auto* rect = item->GetComponent<RectTransform>())
            rect->SetAnchoredPosition({0.0f, -_menuItemHeight * static_cast<float>(shown)});
        ++shown;
    }
    _lastClickId = id;
    GameObject* menu = root.Find(kMenuPath);
    if (!menu) return;
    auto* menuRect = menu->GetComponent<RectTransform>();
    if (menuRect) {
        menuRect->SetSizeDelta({_menuWidth, _menuItemHeight * static_cast<float>(shown)});
        // Beside the row's right end, its top at the row's middle.
        auto* panelRect = GetGameObject().GetComponent<RectTransform>();
        GameObject* row = GetRow(id);
        auto* rowRect = row ? row->GetComponent<RectTransform>() : nullptr;
        if (panelRect && rowRect) {
            const Rect panel = panelRect->GetCanvasRect();
            const Rect r = rowRect->GetCanvasRect();
            menuRect->SetAnchoredPosition({r.x + r.width - _menuWidth * 1.5f - (panel.x + panel.width * 0.5f),
                                           r.y + r.height * 0.5f - (panel.y + panel.height * 0.5f)});
        }
    }
    SetShown(root, kMenuBlockerPath, true);
    menu->SetActive(true);
}

void FriendsUI::OnInviteToPlayMenu() {
    const ClientChaRelation* rela = _model->Find(_lastClickId);
    if (rela) {
        if (_actions.onInvite)
            _actions.onInvite(*rela);
        else
            _model->InvitePlay(rela->_id);
    }
    HideContextMenu();
    ShowUI(false);
}

void FriendsUI::OnJoinRoomMenu() {
    const ClientChaRelation* rela = _model->Find(_lastClickId);
    if (rela) {
        if (_actions.onJoinRoom)
            _actions.onJoinRoom(*rela);
        else
            _model->JoinFriendRoom(rela->_id);
    }
    HideContextMenu();
    ShowUI(false);
}

void FriendsUI::OnRemoveMenu() {
    if (_lastClickId != 0) _model->Remove(_lastClickId);
    HideContextMenu();
}

void FriendsUI::OnAddClick() {
    HideContextMenu();
    if (AddRelationPopup* popup = _addPopup.Get()) {
        popup->Setup(_tab == FriendsTab::Block ? Relation::Block : Relation::FriReqTo);
        popup->ShowUI(true);
    }
}

void FriendsUI::OnClose() {
    ShowUI(false);
    if (_actions.onClosed) _actions.onClosed();
}

void FriendsUI::HideContextMenu() {
    _lastClickId = 0;
    GameObject& root = GetGameObject();
    SetShown(root, kMenuPath, false);
    SetShown(root, kMenuBlockerPath, false);
}

std::vector<uint32_t> FriendsUI::GetRowIds() const {
    return _rowIds;
}

GameObject* FriendsUI::GetRow(uint32_t id) const {
    ListView* list = _list.Get();
    return list ? list->GetRow(std::to_string(id)) : nullptr;
}

bool FriendsUI::IsContextMenuShown() const {
    GameObject* menu = GetGameObject().Find(kMenuPath);
    return menu && menu->IsActiveSelf();
}
