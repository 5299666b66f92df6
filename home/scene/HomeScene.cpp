/*
 * Connects the client manager's events to the home panels and runs the load when the scene opens.
 * OnSceneAwake creates the loader, and OnSceneStart builds the panels, subscribes to the events
 * and starts the fade and the load. An incoming master message is offered to the loader first and
 * then routed by its id, while changes to player data refresh the panel that shows them. Panels
 * may be null, so the handlers test each one before use. The popup helpers at the end are shared
 * with the panel actions.
 */
#include "home/scene/HomeScene.h"

#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "home/help/HelpDlg.h"
#include "home/main/HomeUI.h"
#include "home/quests/QuestUI.h"
#include "home/store/StoreUI.h"
#include "net/client/TeskNetPacket.h"
#include "net/frame/FrameStream.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/panel/PanelStack.h"
#include "play/panels/ProfileDlg.h"
#include "play/panels/SettingsUI.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/popup/PopupManager.h"
#include "ui/report/ReportUI.h"

using namespace platform;

HomeScene::HomeScene() = default;
HomeScene::~HomeScene() = default;

std::string HomeScene::Tr(const std::string& sid) const {
    return TeskLang::Translate(sid);
}

void HomeScene::OnSceneAwake() {
    ThaiChessInit::EnsureCreated(GetEngine());
    // Set before anything else in the scene uses it; most handlers rely on this pointer without a
    // test.
    _cliMgr = &ClientManager::EnsureCreated(GetEngine());
    _cliMgr->_joinRoomInfo = ClientJoinRoomInfo{};
    _cliMgr->_viewChannelId = 1;
    HomeLoader::Hooks hooks;
    // The hooks call back into this scene, so the loader raises and lowers the block screen
    // without knowing about popups.
    hooks.onBegin = [this] { OnLoadBegin(); };
    hooks.onFinish = [this] { OnLoadFinish(); };
    _loader = std::make_unique<HomeLoader>(
        *_cliMgr, CatalogueCache(GetEngine().GetApplication().GetPersistentDataPath()), std::move(hooks));
}

void HomeScene::OnSceneStart() {
    GameObject* canvas = GetEngine().FindObject(PopupManager::kCanvasName);
    // Panels are built before the subscriptions, so the first event already finds them. Without a
    // canvas they stay null and the handlers skip them.
    if (canvas) BuildPanels(*canvas);
    ClientManager& m = *_cliMgr;
    Subscribe(m._onMasterMsgReceived, [this](const TeskNetPacket& packet) { OnMasterMsgReceived(packet); });
    Subscribe(m._onChaDataUpdate,
              [this](ChaUpdateFlag flag, const std::any& obj) { OnChaDataUpdate(flag, obj); });
    Subscribe(m._onServerUpdate, [this](ServerUpdateType type) { OnServerUpdate(type); });
    Subscribe(m._onHostConnected, [this] { OnHostConnected(); });
    Subscribe(m._onHostDisconnected, [this] { OnHostDisconnected(); });
    m.ShowAutoShowAd({});
    if (m._isNeedReloadCha) {
        // Cleared before ProgressState below, so the load starts without the old character data;
        // the flag is then reset so this happens once per request.
        m._loadData.ClearCha();
        m._isNeedReloadCha = false;
    }
    if (m._isSceneMode) {
        // Scene mode skips both the fade and the load, so the scene is marked settled here by
        // hand.
        _isFadeDone = true;
        MarkSettled();
        return;
    }
    if (PopupManager* popups = PopupManager::Instance()) {
        // The fade can end after the scene is gone. The tracked reference is tested first, so the
        // callback does not write to a destroyed object.
        ObjectRef<Component> self(this);
        popups->ShowBlackFade([self, this] {
            if (self.Get()) _isFadeDone = true;
        });
    } else {
        // With no popup manager there is no fade to wait for; left false, this flag would keep
        // IsSettled false.
        _isFadeDone = true;
    }
    ProgressState();
}

void HomeScene::OnSceneDestroy() {
    if (_profileDlg) _profileDlg->InternalDestroy();
}

bool HomeScene::IsSettled() const {
    return IsLoadFinished() && _isFadeDone;
}

void HomeScene::ProgressState() {
    try {
        _loader->ProgressState();
    } catch (const std::exception& e) {
        // A failed step is logged and goes no further, so the scene keeps running.
        TeskLog::Log(LogLevel::Error, std::string("[HomeScene]\tload: ") + e.what());
    }
}

HomeLoader::HomeLoadState HomeScene::GetLoadState() const {
    // The loader does not exist until OnSceneAwake, and None is reported until then.
    return _loader ? _loader->GetState() : HomeLoader::HomeLoadState::None;
}

bool HomeScene::IsLoadFinished() const {
    return _loader && _loader->IsFinished();
}

void HomeScene::OnLoadBegin() {
    ShowBlock("SID_LOADING");
}

void HomeScene::OnLoadFinish() {
    ClientManager& m = *_cliMgr;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayBgm();
    HideBlock();
    if (_homeUi) _homeUi->UpdateUI();
    if (_profileDlg) _profileDlg->UpdateUI(m._playerData._name, m._playerData._stats);
    CalcFriendNotify();
    // Runs after the load because the saved selection is read against the shop item dictionary.
    m._playerSel.ReadFromPrefs(m._shopItemDic);
    m.SetActiveStatus(ActiveStatus::Online);
    TeskLog::Log(LogLevel::Test, "[HomeScene]\tload finished");
}

void HomeScene::Update() {
    if (!IsInstance() || !_cliMgr) return;
    // Read once, so both panels work with the same time in a frame.
    const int64_t now = _cliMgr->GetAppTimeMs();
    if (_homeUi) _homeUi->InternalUpdate(now);
    if (_storeUi) _storeUi->InternalUpdate(now);
}

// ---- Messages ----

void HomeScene::OnMasterMsgReceived(const TeskNetPacket& packet) {
    try {
        TeskByte& reader = packet._frame->_streamData;
        // The stream belongs to the packet and its read position may have moved, so reading
        // restarts at the first byte, the message id.
        reader.ResetPointer();
        const auto id = static_cast<TCMMsgId>(reader.ReadByte());
        // A message the loader claims does not reach the switch below.
        if (_loader->HandleMessage(id, reader)) return;
        switch (id) {
            case TCMMsgId::LOGOUT_RES:
                OnLogoutFin();
                break;
            case TCMMsgId::CHA_QUEST_CLAIM_RES:
                if (_questUi) _questUi->HandleChaQuestClaimRes(reader);
                break;
            case TCMMsgId::BUY_SHOP_ITEM_RES:
                if (_storeUi) _storeUi->HandleShopBuyItemRes(reader);
                break;
            case TCMMsgId::KICK_PLAYER:
                HandleKick(reader);
                break;
            case TCMMsgId::MSG_RES:
                HandleMsgRes(reader);
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        // An exception from reading or handling ends this one message; later messages are still
        // handled.
        TeskLog::Log(LogLevel::Error, std::string("[HomeScene]\tmaster message: ") + e.what());
    }
}

void HomeScene::HandleMsgRes(TeskByte& reader) {
    // The body is the id of the request being answered, then a result byte, then, for results of 2
    // or more, an integer text id. Answers to requests other than USE_ITEM are just logged.
    const uint8_t requestId = reader.ReadByte();
    TeskLog::Log(LogLevel::Test, "[HandleMsgRes]\t" + TCMMsgIdText(requestId));
    if (static_cast<TCMMsgId>(requestId) != TCMMsgId::USE_ITEM) return;
    HideBlock();
    const uint8_t result = reader.ReadByte();
    // A result of 0 or 1 shows no popup; 2 shows the failure text whose id follows.
    if (result >= 2) ShowOk("SID_FAIL", TeskLang::Translate(static_cast<TeskSid>(reader.ReadInt())));
}

void HomeScene::OnChaDataUpdate(ChaUpdateFlag flag, const std::any& obj) {
    ClientManager& m = *_cliMgr;
    switch (flag) {
        case ChaUpdateFlag::Name:
        case ChaUpdateFlag::Stats:
            if (_homeUi) _homeUi->UpdatePlayerPanel();
            if (_profileDlg) _profileDlg->UpdateUI(m._playerData._name, m._playerData._stats);
            break;
        case ChaUpdateFlag::Ccy:
            if (_homeUi) {
                // The pointer form of any_cast gives null on another type instead of throwing, so
                // an event without a Currency falls back to the player's current one.
                if (const auto* before = std::any_cast<Currency>(&obj))
                    _homeUi->UpdateCcy(*before);
                else
                    _homeUi->UpdateCcy(m._playerData._ccy);
            }
            break;
        case ChaUpdateFlag::Effect:
        case ChaUpdateFlag::Item:
            if (_storeUi) _storeUi->RefreshUI();
            break;
        case ChaUpdateFlag::Skill:
            if (_homeUi) _homeUi->OnChaSkillUpdate();
            break;
        case ChaUpdateFlag::Relation:
            CalcFriendNotify();
            break;
        case ChaUpdateFlag::Quest:
            if (_questUi) _questUi->UpdateUI();
            break;
        default:
            break;
    }
}

void HomeScene::OnServerUpdate(ServerUpdateType type) {
    if (!_homeUi) return;
    if (type == ServerUpdateType::SrvMsg) _homeUi->UpdateSrvMsg();
    if (type == ServerUpdateType::DownTime) _homeUi->UpdateDownTime();
}

void HomeScene::CalcFriendNotify() {
    // Worked out afresh on each call: one FriReqFrom among three relations turns the badge on, and
    // it goes off at the next call after that relation has changed.
    _isShowFriendNotify = false;
    for (const auto& [id, relation] : _cliMgr->_playerData._chaRelaDic)
        if (relation._relation == Relation::FriReqFrom) _isShowFriendNotify = true;
    if (_homeUi) _homeUi->ShowFriendNotify(_isShowFriendNotify);
}

// ---- Popups and block screen ----

void HomeScene::ShowOk(const std::string& titleSid, const std::string& text) {
    TeskLog::Log(LogLevel::Test, "[Popup]\t" + titleSid + "\t" + text);
    // Listeners get the untranslated title id, and they get it even when there is no popup
    // manager. The text must already be translated by the caller.
    _cliMgr->_onPopup.Raise(titleSid, text);
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowOkPopup(Tr(titleSid), text);
}

void HomeScene::ShowBlock(const std::string& sid) {
    if (PopupManager* popups = PopupManager::Instance()) popups->ShowBlockScreen(Tr(sid), false);
}

void HomeScene::HideBlock() {
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
}

void HomeScene::ShowToast(const std::string& text) {
    if (_homeUi) _homeUi->ShowToast(text);
}
