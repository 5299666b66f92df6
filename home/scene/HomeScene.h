#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/session/ClientSessionEnums.h"
#include "data/common/ClientEnums.h"
#include "data/items/ChaItem.h"
#include "data/items/ItemEnums.h"
#include "framework/json/TeskJson.h"
#include "home/load/HomeLoader.h"
#include "login/dialogs/LoginDialogs.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/scene/SceneController.h"
#include "ui/popup/TeskSelect.h"

class ClientManager;
class HomeUI;
class HelpDlg;
class ProfileDlg;
class QuestUI;
class ReportUI;
class SettingsUI;
class StoreUI;
class TeskByte;
struct TeskNetPacket;
namespace platform {
class GameObject;
class PanelStack;
}  // namespace platform

// The home scene's controller: the load sequence, the routing of master
// messages, the main panel with the store, quests, settings, profile, report
// and help, the command items, logout and a kick. The lobby and friends
// panels hang on OpenLobby() and OpenFriends().
class HomeScene : public platform::SceneController<HomeScene> {
public:
    // Where the help dialog's rule pages and the website are, with the
    // configuration keys that replace them.
    static constexpr const char* kHowToPlayEnUrl = "https://thaichess.example/en/how-to-play";
    static constexpr const char* kHowToPlayThUrl = "https://thaichess.example/th/how-to-play";

    HomeScene();
    ~HomeScene() override;

    void ProgressState();
    HomeLoader::HomeLoadState GetLoadState() const;
    bool IsLoadFinished() const;
    const std::vector<TCMMsgId>& GetLoadRequests() const { return _loader->GetRequests(); }
    // Settled once loaded and the fade is over.
    bool IsSettled() const override;

    void OnMasterMsgReceived(const TeskNetPacket& packet);
    void OnChaDataUpdate(ChaUpdateFlag flag, const std::any& obj);
    void OnServerUpdate(ServerUpdateType type);
    void CalcFriendNotify();
    bool IsShowFriendNotify() const { return _isShowFriendNotify; }

    // Panels.
    void ShowProfileDlg();
    void ShowStoreUI(ShopType shopType);
    void ShowSettingsUI();
    void ShowQuestUI();
    void ShowHelpDlg();
    void ShowReportUI();
    // Hooks of the friends and lobby panels (their own folders fill them).
    void OpenFriends();
    void OpenLobby();
    // Closes a panel opened on the panel stack.
    void ClosePanel(platform::GameObject& panel);

    // Play.
    void OnPlayOnline();
    void OnPlayWithAI();
    void OnPlayLocal();

    // Lobby actions.
    void UseItem(const ChaItem& item);
    void SendUseItem(uint32_t id, const JsonNode& dataNode);
    void OnEnterNameSel(TeskSelect select);
    void OnLogout();
    void OnHelp();
    void OnHowToPlay();
    void SendReport(int32_t reportType, const std::string& detail);
    void LoadPlayScene();
    void OnHostConnected();
    void OnHostDisconnected();

    StoreUI* GetStoreUI() const { return _storeUi.get(); }
    QuestUI* GetQuestUI() const { return _questUi.get(); }
    HomeUI* GetHomeUI() const { return _homeUi.get(); }

    // Shows a short notice over the main panel ("coming" for the hooks).
    void ShowToast(const std::string& text);

protected:
    void OnSceneAwake() override;
    void OnSceneStart() override;
    void OnSceneDestroy() override;
    void Update() override;

private:
    void BuildPanels(platform::GameObject& canvas);
    void OnLoadBegin();
    void OnLoadFinish();
    void HandleMsgRes(TeskByte& reader);
    void HandleKick(TeskByte& reader);
    void OnLogoutFin();
    void ShowOk(const std::string& titleSid, const std::string& text);
    void ShowBlock(const std::string& sid);
    void HideBlock();
    void PushPanel(platform::GameObject& panel, std::function<void()> onClosed = {});
    std::string Tr(const std::string& sid) const;

    ClientManager* _cliMgr = nullptr;
    std::unique_ptr<HomeLoader> _loader;
    platform::ObjectRef<platform::GameObject> _canvas;
    platform::ObjectRef<platform::PanelStack> _panelStack;
    std::unique_ptr<HomeUI> _homeUi;
    std::unique_ptr<StoreUI> _storeUi;
    std::unique_ptr<QuestUI> _questUi;
    std::unique_ptr<ReportUI> _reportUi;
    std::unique_ptr<HelpDlg> _helpDlg;
    std::unique_ptr<ProfileDlg> _profileDlg;
    platform::ObjectRef<SettingsUI> _settingsUi;
    EnterNameDlg _enterNameDlg;
    std::optional<ChaItem> _useChaItem;
    bool _isShowFriendNotify = false;
    bool _isFadeDone = false;
};
