// Background mode, reconnection, exit, the Android back key, native
// messages and the developer keys.
#include "client/ClientManager.h"
#include "framework/app/TeskMainThread.h"
#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/util/TeskParse.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/TeskIos.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace platform;

// Where this is false, Offline and the background timeout end in Exit instead of the reconnect
// popup.
bool ClientManager::IsBgPlatform() const {
    const RuntimePlatform platform = GetEngine().GetApplication().GetPlatform();
    return platform == RuntimePlatform::IPhonePlayer || platform == RuntimePlatform::Android ||
           platform == RuntimePlatform::WindowsEditor;
}

void ClientManager::OnApplicationPause(bool paused) {
    TeskLog::Log(LogLevel::Test, std::string("OnApplicationPause:") + (paused ? "True" : "False"));
    if (!IsBgPlatform()) return;
    ReportSafely("OnApplicationPause", [&] {
        if (paused)
            StartBgMode();
        else
            StopBgMode();
    });
}

// _bgTime is both the mode flag and the deadline: a negative value means foreground, any other is
// the app time in milliseconds at which the stay ends. A second start, possible because
// OnApplicationPause and AndroidMsg both lead here, returns early and so cannot push the deadline
// back.
void ClientManager::StartBgMode() {
    if (_bgTime.load() >= 0) return;
    _bgTime.store(GetAppTimeMs() + BG_TIMEOUT);
    TeskLog::Log(LogLevel::Test, "StartBgMode");
    ReportSafely("StartBgMode", [&] {
        if (AudioManager::Instance()) AudioManager::Instance()->SetMute(true);
        if (GetEngine().GetApplication().GetPlatform() == RuntimePlatform::IPhonePlayer)
            TeskIos::StartBgTask();
    });
    _onBgMode.Raise(true);
    std::lock_guard guard(_bgTimerLock);
    _bgTimer.reset();
    _bgTimer = std::make_unique<PeriodicTimer>(std::chrono::milliseconds(_options.bgTimerIntervalMs),
                                               [this] { OnBgTimerTick(); });
}

// The timer is moved out under the lock but destroyed after it is released. OnBgTimerTick takes
// the same lock, so a destructor that waits for a running tick would block for ever if the lock
// were still held here.
void ClientManager::StopBgTimer() {
    std::unique_ptr<PeriodicTimer> timer;
    {
        std::lock_guard guard(_bgTimerLock);
        timer = std::move(_bgTimer);
    }
    timer.reset();
}

void ClientManager::StopBgMode() {
    if (_bgTime.load() < 0) return;
    // Cleared before the timer is stopped, so a tick that starts in between reads a negative
    // deadline and returns.
    _bgTime.store(-1);
    TeskLog::Log(LogLevel::Test, "StopBgMode");
    StopBgTimer();
    ReportSafely("StopBgMode", [&] {
        if (AudioManager::Instance()) AudioManager::Instance()->SetMute(false);
        if (GetEngine().GetApplication().GetPlatform() == RuntimePlatform::IPhonePlayer) TeskIos::EndBgTask();
    });
    _onBgMode.Raise(false);
}

// Timer thread. The deadline is atomic; the connections are closed here
// through the transport's thread-safe Destroy (so a device that never runs
// the frame loop again still lets go of them), and everything else that
// touches the manager's state runs on the main thread.
void ClientManager::OnBgTimerTick() {
    // Read once, so both comparisons see the same value even if the main thread changes it
    // meanwhile. With a deadline of 60000 a tick at 60000 still returns, and one at 60001 goes on.
    const int64_t bgTime = _bgTime.load();
    if (bgTime < 0 || bgTime >= GetAppTimeMs()) return;
    {
        std::lock_guard guard(_bgTimerLock);
        // Disposed but not destroyed, because this runs inside the timer's own callback. _bgTime
        // keeps its value, so a later StopBgMode still restores the sound, and Exit can still tell
        // that the app is in the background.
        if (_bgTimer) _bgTimer->Dispose();
    }
    // AndroidMsg starts background mode without a platform check, so the platform is tested again
    // here.
    if (!IsBgPlatform()) {
        TeskMainThread::QueueMain([this, alive = std::weak_ptr<bool>(_alive)] {
            if (!alive.expired()) Exit();
        });
        return;
    }
    // A failed save is logged and must not keep the connections from being closed below.
    try {
        TeskPref::Save();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[Offline]\tpref save failed: ") + e.what());
    }
    {
        // The lock keeps ReleaseClient on the main thread from swapping the pointers during these
        // calls. The pointers stay set, so FinishOffline releases the same clients later and
        // Destroy is called on them a second time.
        std::lock_guard guard(_clientLock);
        if (_masterClient) _masterClient->Destroy();
        if (_hostClient) _hostClient->Destroy();
    }
    TeskMainThread::QueueMain([this, alive = std::weak_ptr<bool>(_alive)] {
        if (!alive.expired()) FinishOffline();
    });
}

// Does at once what the timer tick does after the timeout. It needs no Destroy of its own, because
// Disconnect inside FinishOffline releases both clients.
void ClientManager::Offline() {
    if (!IsBgPlatform()) {
        Exit();
        return;
    }
    try {
        TeskPref::Save();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[Offline]\tpref save failed: ") + e.what());
    }
    FinishOffline();
}

// Main thread only, since it changes the connection state and opens a popup. Whatever the player
// selects there, OnReconnectPopSel ignores the value and reconnects.
void ClientManager::FinishOffline() {
    Disconnect();
    ShowOkPopup(
        "SID_DISCONNECTED", Tr("SID_AWAY_TOO_LONG"),
        [this](TeskSelect sel, const std::any& obj) { OnReconnectPopSel(sel, obj); }, true);
}

void ClientManager::OnReconnectPopSel(TeskSelect, const std::any&) {
    Reconnect();
}
void ClientManager::OnQuitPopSel(TeskSelect, const std::any&) {
    Exit();
}

void ClientManager::OnExitPopSel(TeskSelect select, const std::any&) {
    if (select == TeskSelect::Yes) Exit();
    // Runs for both answers, so a No simply closes the popup.
    PopupManager::DestroyPopup(_exitPopup);
}

void ClientManager::Reconnect() {
    Disconnect();
    // Set after Disconnect, which leaves the state at None through MasterDisconnect.
    _connectState = ConnectState::Connecting;
    RequestWebServerInfo();
    LoadScene(TCScene::Login);
}

// Drops the two connections one by one instead of calling Disconnect, so _loadData is not cleared
// and the port finder is left running. The player comes back to the Play scene with the reconnect
// flag set, not to Login as in Reconnect.
void ClientManager::ReconnectPlay() {
    try {
        MasterDisconnect();
        HostDisconnect();
        _joinRoomInfo._isReconnect = true;
        _isNeedReloadCha = true;
        _connectState = ConnectState::Connecting;
        LoadScene(TCScene::Play);
        MasterConnect();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Test, std::string("ReconnectPlay Exception:") + e.what());
    }
}

void ClientManager::Exit() {
    Disconnect();
    _onExit.Raise();
    // On iOS an exit from background mode goes through the native quit. A _bgTime of zero or more
    // tells this case apart, which is why the timer tick must not reset it.
    if (GetEngine().GetApplication().GetPlatform() == RuntimePlatform::IPhonePlayer && _bgTime.load() >= 0) {
        TeskIos::Quit();
        return;
    }
    GetEngine().GetApplication().Quit();
}

TeskUuiPopup* ClientManager::GetExitPopup() const {
    return _exitPopup.Get();
}

void ClientManager::HandleAndroidBackKey() {
    if (GetEngine().GetApplication().GetPlatform() != RuntimePlatform::Android) return;
    if (!GetEngine().GetInput().GetKeyUp(KeyCode::Escape)) return;
    if (_curScene != TCScene::Login && _curScene != TCScene::Home) return;
    // An open popup makes the back key act as a toggle: the first press opens it, the next one
    // closes it without leaving the app.
    if (_exitPopup) {
        PopupManager::DestroyPopup(_exitPopup);
        return;
    }
    // Raised before the popup manager is checked, so listeners hear of the exit question even when
    // no popup can be shown.
    _onPopup.Raise("SID_EXIT", Tr("SID_EXIT_QUES"));
    if (!PopupManager::Instance()) return;
    _exitPopup = PopupManager::Instance()->ShowYesNoPopup(
        Tr("SID_EXIT"), Tr("SID_EXIT_QUES"),
        [this](TeskSelect select, const std::any& obj) { OnExitPopSel(select, obj); });
}

// The native side sends a number as text. Text that does not parse as a 32-bit integer is logged
// and dropped, and so is a number without a case below.
void ClientManager::AndroidMsg(const std::string& msg) {
    TeskLog::Log(LogLevel::Test, "AndroidMessage:" + msg);
    auto code = TeskParse::ToInteger<int32_t>(msg);
    if (!code) return;
    switch (static_cast<TeskAndroidMsgId>(*code)) {
        case TeskAndroidMsgId::StartBg:
            StartBgMode();
            break;
        case TeskAndroidMsgId::StopBg:
            StopBgMode();
            break;
        case TeskAndroidMsgId::RunOnUiThread:
            GetEngine().GetBackend().System().CallAndroidActivity("runOnUiThread", {});
            TeskLog::Log(LogLevel::Test, "AndroidRunOnUiThread");
            break;
        default:
            break;
    }
}

void ClientManager::IosMessage(const std::string& msg) {
    TeskLog::Log(LogLevel::Test, "IosMessage:" + msg);
}

// Here which picks the flag: 0 blocks pings, 1 blocks reads, and any other value blocks sends.
// Each call flips the flag, so the same key also lifts the block.
void ClientManager::ToggleNetworkerSwitch(const std::shared_ptr<TeskNetClient>& client, int which) {
    if (!client) return;
    auto networker = client->GetNetworker();
    if (!networker) return;
    std::atomic<bool>& flag = which == 0   ? networker->_isBlockPing
                              : which == 1 ? networker->_isBlockRead
                                           : networker->_isBlockSend;
    flag = !flag.load();
}

void ClientManager::HandleTestKeys() {
    const Input& input = GetEngine().GetInput();
    if (input.GetKeyDown(KeyCode::Tab)) {
        _isTestActive = !_isTestActive;
        // The frame that toggles the test mode handles no other key.
        return;
    }
    if (!_isTestActive) return;
    const std::pair<KeyCode, std::function<void()>> keys[] = {
        {KeyCode::Z, [this] { Offline(); }},
        {KeyCode::X, [this] { ToggleNetworkerSwitch(_masterClient, 0); }},
        {KeyCode::C, [this] { ToggleNetworkerSwitch(_masterClient, 1); }},
        {KeyCode::V, [this] { ToggleNetworkerSwitch(_masterClient, 2); }},
        {KeyCode::B, [this] { ToggleNetworkerSwitch(_hostClient, 0); }},
        {KeyCode::N, [this] { ToggleNetworkerSwitch(_hostClient, 1); }},
        {KeyCode::M, [this] { ToggleNetworkerSwitch(_hostClient, 2); }},
    };
    // At most one action runs per frame. If Z and X go down together, Z wins because it stands
    // first in the table.
    for (const auto& [key, action] : keys) {
        if (input.GetKeyDown(key)) {
            action();
            return;
        }
    }
}
