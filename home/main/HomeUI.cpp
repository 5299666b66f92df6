/*
 * Fills the home panel from the player data held by the client manager and forwards its buttons to
 * the scene. Init has to come first, since the update methods use the manager pointer without a
 * check. UpdateUI redraws everything, while the narrower update methods redraw one part after a
 * change. Timed parts store a deadline in app time, with -1 meaning off, and InternalUpdate
 * compares these with the current time to hide notices and refresh the down-time banner.
 */
#include "home/main/HomeUI.h"

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/util/TeskDateTime.h"
#include "home/main/HomeText.h"
#include "home/scene/HomeScene.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

namespace {

std::string Tr(const std::string& sid) {
    return TeskLang::Translate(sid);
}

}  // namespace

// The handlers capture this object and call the scene through it, so both must outlive the
// buttons.
void HomeUI::Init(GameObject& root, HomeScene& scene, ClientManager& manager) {
    _root = &root;
    _scene = &scene;
    _cliMgr = &manager;
    Transform& tf = root.GetTransform();
    TeskUui::InitButton(
        tf, "PlayerPanel", [this] { _scene->ShowProfileDlg(); }, "");
    TeskUui::InitButton(
        tf, "CcyPanel/CoinBt", [this] { _scene->ShowStoreUI(ShopType::General); }, "");
    TeskUui::InitButton(
        tf, "CcyPanel/GemBt", [this] { _scene->ShowStoreUI(ShopType::General); }, "");
    TeskUui::InitButton(
        tf, "Menu/StoreBt", [this] { _scene->ShowStoreUI(ShopType::None); }, "SID_STORE");
    TeskUui::InitButton(
        tf, "Menu/QuestBt", [this] { _scene->ShowQuestUI(); }, "SID_REWARD");
    TeskUui::InitButton(
        tf, "Menu/FriendsBt", [this] { _scene->OpenFriends(); }, "SID_HOME_FRIENDS");
    TeskUui::InitButton(
        tf, "Menu/ReportBt", [this] { _scene->ShowReportUI(); }, "SID_REPORT");
    TeskUui::InitButton(
        tf, "Menu/SettingsBt", [this] { _scene->ShowSettingsUI(); }, "SID_SETTINGS");
    TeskUui::InitButton(
        tf, "PlayPanel/PlayOnlineBt", [this] { _scene->OnPlayOnline(); }, "SID_ONLINE");
    TeskUui::InitButton(
        tf, "PlayPanel/PlayWithAIBt", [this] { _scene->OnPlayWithAI(); }, "SID_PLAY_WITH_AI");
    TeskUui::InitButton(
        tf, "PlayPanel/PlayLocalBt", [this] { _scene->OnPlayLocal(); }, "SID_PLAY_LOCAL");
    if (GameObject* bt = BindObject(root, "CoinVideoBt")) _rewardAdBt.Attach(*bt, manager);
    // SetActive and SetText go through _root, so this reset has to come after _root is set. It
    // hides the notices and clears the texts until the first update fills them.
    SetActive("GainPanel", false);
    SetActive("ToastPanel", false);
    SetActive("Menu/FriendsBt/Badge", false);
    SetActive("DownTimeBanner", false);
    SetActive("SrvMsgBanner", false);
    SetText("PlayerPanel/NameTxt", "");
    SetText("WelcomeTxt", "");
    SetText("PlayerPanel/PointTxt", "");
    SetText("PlayerPanel/PlayTxt", "");
    SetText("PlayerPanel/LeaveTxt", "");
    SetText("CcyPanel/CoinBt/Text", "");
    SetText("CcyPanel/GemBt/Text", "");
}

// Does nothing once the root object is gone, so late updates are harmless to the panel.
void HomeUI::SetText(const char* path, const std::string& text) {
    GameObject* root = _root.Get();
    if (!root) return;
    if (Text* t = Bind<Text>(*root, path)) t->SetText(text);
}

void HomeUI::SetActive(const char* path, bool isActive) {
    GameObject* root = _root.Get();
    if (!root) return;
    if (GameObject* object = BindObject(*root, path)) object->SetActive(isActive);
}

void HomeUI::UpdateUI() {
    UpdatePlayerPanel();
    // Passing the current currency as the previous one makes the gain zero, so a full redraw
    // refreshes the amounts without showing the gain notice.
    UpdateCcy(_cliMgr->_playerData._ccy);
    UpdateCoinVideoBt();
    UpdateDownTime();
    UpdateSrvMsg();
}

void HomeUI::UpdatePlayerPanel() {
    SetText("PlayerPanel/NameTxt", _cliMgr->_playerData._name);
    SetText("WelcomeTxt", TeskText::Format(Tr("SID_HOME_WELCOME"), _cliMgr->_playerData._name));
    UpdatePoint();
}

void HomeUI::UpdatePoint() {
    const ChaStats& stats = _cliMgr->_playerData._stats;
    SetText("PlayerPanel/PointTxt", HomeText::PointLine(stats, Tr));
    SetText("PlayerPanel/PlayTxt", HomeText::PlayLine(stats, Tr));
    SetText("PlayerPanel/LeaveTxt", HomeText::LeaveLine(stats, Tr));
}

// The new amounts are read from the player data, so that must be updated before the call, and the
// caller must pass a copy of the old amounts. Going from 100 to 150 coins shows a gain of 50; a
// reference to the live data would show none.
void HomeUI::UpdateCcy(const Currency& prevCcy) {
    const Currency& ccy = _cliMgr->_playerData._ccy;
    SetText("CcyPanel/CoinBt/Text", std::to_string(ccy._coin));
    SetText("CcyPanel/GemBt/Text", std::to_string(ccy._gem));
    const std::string gain = HomeText::GainText(prevCcy, ccy, Tr);
    if (gain.empty()) return;
    SetText("GainPanel/Text", gain);
    SetActive("GainPanel", true);
    // A further gain while the notice is up replaces its text and restarts the 2 seconds.
    _gainHideAt = _cliMgr->GetAppTimeMs() + GAIN_SHOW_MS;
}

// Chooses one of three states: no shutdown planned, which hides the banner; a countdown, which
// schedules the next redraw; or less than a minute left, which shows the final text and stops the
// timer.
void HomeUI::UpdateDownTime() {
    const int64_t downTick = _cliMgr->_serverDownTick;
    if (downTick <= 0) {
        SetActive("DownTimeBanner", false);
        _nextDownTimeUpdate = -1;
        return;
    }
    SetActive("DownTimeBanner", true);
    // Ticks are divided down to whole seconds. A down time already past gives zero or less, which
    // falls under a minute and so takes the final text.
    const int64_t left = (downTick - _cliMgr->Clock().UtcNowTick()) / TeskDateTime::TicksPerSecond;
    if (auto text = HomeText::DownTimeText(left, Tr)) {
        SetText("DownTimeBanner/Text", *text);
        _nextDownTimeUpdate = _cliMgr->GetAppTimeMs() + UPDATE_TIME_INTERVAL;
    } else {
        SetText("DownTimeBanner/Text", Tr("SID_SRV_DOWN"));
        _nextDownTimeUpdate = -1;
    }
}

void HomeUI::UpdateSrvMsg() {
    const std::string text = HomeText::ServerMessage(_cliMgr->_srvMsgNode, _cliMgr->_settingsData._lang);
    SetText("SrvMsgBanner/Text", text);
    SetActive("SrvMsgBanner", !text.empty());
}

void HomeUI::UpdateCoinVideoBt() {
    const auto& skills = _cliMgr->_playerData._chaSkillDic;
    auto it = skills.find(static_cast<uint32_t>(SkillId::CoinVideo));
    // A null skill is passed when the player doesn't have this one, so the button is also told
    // about its absence.
    _rewardAdBt.SetChaSkill(it == skills.end() ? nullptr : &it->second);
}

void HomeUI::ShowFriendNotify(bool isShow) {
    SetActive("Menu/FriendsBt/Badge", isShow);
}

void HomeUI::ShowToast(const std::string& text) {
    SetText("ToastPanel/Text", text);
    SetActive("ToastPanel", true);
    _toastHideAt = _cliMgr->GetAppTimeMs() + TOAST_SHOW_MS;
}

// The time passed in must come from the same clock as GetAppTimeMs, because the deadlines are
// built from it.
void HomeUI::InternalUpdate(int64_t now) {
    if (_gainHideAt >= 0 && now >= _gainHideAt) {
        // Switching the timer off first means the panel is hidden once, not on every later call.
        _gainHideAt = -1;
        SetActive("GainPanel", false);
    }
    if (_toastHideAt >= 0 && now >= _toastHideAt) {
        _toastHideAt = -1;
        SetActive("ToastPanel", false);
    }
    // UpdateDownTime sets the next deadline itself or switches it off, so nothing is reset here.
    if (_nextDownTimeUpdate >= 0 && now >= _nextDownTimeUpdate) UpdateDownTime();
    _rewardAdBt.InternalUpdate(now);
}
