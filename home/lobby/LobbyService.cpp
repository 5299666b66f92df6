/*
 * Connects the lobby model to the running game: it feeds the model master messages, host events
 * and a slow tick, and turns the model's state into popups. Each model change calls the three Show
 * functions, which compare the state with what they last showed and rebuild only on a difference.
 * Popup buttons call back into the model, whose change event leads to the Show functions again.
 * For that reason the callbacks drop their popup reference before they call the model.
 */
#include "home/lobby/LobbyService.h"

#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/core/Engine.h"
#include "ui/popup/PopupManager.h"
#include "ui/popup/TeskUuiPopup.h"

using namespace platform;

LobbyService& LobbyService::EnsureCreated(Engine& engine) {
    // The client manager comes first because OnSingletonAwake builds the port on it. Later calls
    // return the existing service.
    ClientManager::EnsureCreated(engine);
    if (!Instance()) engine.CreateObject("LobbyService").AddComponent<LobbyService>();
    return *Instance();
}

void LobbyService::OnSingletonAwake() {
    ClientManager& m = ClientManager::EnsureCreated(GetEngine());
    // The model keeps a reference to the port, so the port is created first and must live at least
    // as long.
    _port = std::make_unique<ClientLobbyPort>(m);
    _model = std::make_unique<LobbyModel>(*_port);
    _msgSub = m._onMasterMsgReceived.Add([this](const TeskNetPacket& packet) {
        if (!packet._frame) return;
        TeskByte& reader = packet._frame->_streamData;
        // The frame's reader is shared by the event's listeners and may have been advanced
        // already, so reading restarts at the id byte.
        reader.ResetPointer();
        try {
            const uint8_t id = reader.ReadByte();
            _model->HandleMasterMessage(id, reader);
        } catch (const std::exception& e) {
            // A lobby message that cannot be read changes nothing.
            TeskLog::Log(LogLevel::Error, std::string("[Lobby]\tunreadable message: ") + e.what());
        }
    });
    _hostUpSub = m._onHostConnected.Add([this] { _model->OnHostConnected(); });
    // A drop is reported as a failed connection; the model reacts only while it is waiting for the
    // host.
    _hostDownSub = m._onHostDisconnected.Add([this] { _model->OnHostConnectFailed(); });
    _model->_onChanged.Add([this] {
        ShowWaiting();
        ShowInvitation();
        ShowPlayRequest();
    });
    _model->_onNotice.Add([this](const LobbyNotice& notice) { ShowNotice(notice); });
}

void LobbyService::OnSingletonDestroy() {
    // The manager may already be gone at shutdown, hence the check. While it lives, the
    // subscriptions must go, as their callbacks capture this.
    if (ClientManager* m = ClientManager::Instance()) {
        m->_onMasterMsgReceived.Remove(_msgSub);
        m->_onHostConnected.Remove(_hostUpSub);
        m->_onHostDisconnected.Remove(_hostDownSub);
    }
}

void LobbyService::Update() {
    const int64_t now = _port ? _port->AppTimeMs() : 0;
    // After a tick at 5000 ms, frames up to 5999 return here and the one at 6000 ticks again.
    if (now - _lastTickMs < 1000) return;
    _lastTickMs = now;
    _model->Tick();
}

void LobbyService::ShowNotice(const LobbyNotice& notice) {
    TeskLog::Log(LogLevel::Test, "[Lobby]\t" + notice.titleSid + "\t" + notice.text);
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowOkPopup(TeskLang::Translate(notice.titleSid), notice.text);
}

void LobbyService::ShowWaiting() {
    const LobbyWait wait = _model->Waiting();
    // The change event also fires for room list updates, and without this check each of them would
    // rebuild the wait popup.
    if (wait == _shownWait) return;
    _shownWait = wait;
    PopupManager* popups = PopupManager::Instance();
    // The old popup and block screen are taken down before the new wait is shown, so the two never
    // overlap. The flag pairs each ShowBlockScreen with one HideBlockScreen.
    PopupManager::DestroyPopup(_waitPopup);
    if (_isBlockShown && popups) popups->HideBlockScreen();
    _isBlockShown = false;
    if (!popups) return;
    const std::string waitText = TeskText::Format("{0}...", TeskLang::Translate("SID_WAITING"));
    switch (wait) {
        case LobbyWait::Match:
        case LobbyWait::JoinPlay:
        case LobbyWait::Invite: {
            TeskUuiPopupParam param;
            param._title = TeskLang::Translate("SID_WAITING");
            param._desc = waitText;
            param._cancelSid = "SID_CANCEL";
            param._isDescBlink = true;
            param._cb = [this, wait](TeskSelect, const std::any&) {
                _waitPopup.Reset();
                // The popup remembers the wait it was opened for; if the model has moved on,
                // pressing cancel must not end the newer flow.
                if (_model->Waiting() != wait) return;
                if (wait == LobbyWait::Match) _model->RequestCreateMatchCancel();
                if (wait == LobbyWait::JoinPlay) _model->RequestChRoomReqPlayCancel();
                if (wait == LobbyWait::Invite) _model->RequestInvitePlayCancel();
            };
            _waitPopup = popups->ShowWaitPopup(std::move(param));
            break;
        }
        case LobbyWait::None:
            break;
        // The remaining waits, such as Host or FriendRoom, offer no cancel, so input is blocked
        // until they end.
        default:
            popups->ShowBlockScreen(TeskLang::Translate("SID_LOADING"), false);
            _isBlockShown = true;
            break;
    }
}

void LobbyService::ShowInvitation() {
    const auto& invitation = _model->Invitation();
    const uint32_t id = invitation ? invitation->inviterId : 0;
    // Id 0 stands for no invitation. Inviter 7 with a live popup is left alone, inviter 9 replaces
    // it, and a popup that has vanished while 7 is still pending is built again.
    if (id == _shownInviterId && (id == 0 || _invitePopup)) return;
    PopupManager::DestroyPopup(_invitePopup);
    _shownInviterId = id;
    PopupManager* popups = PopupManager::Instance();
    if (!invitation || !popups) return;
    TeskUuiPopupParam param;
    param._title = TeskLang::Translate("SID_INVITE");
    param._desc = TeskText::Format(TeskLang::Translate("SID_INVITE_PLAY"), invitation->inviterName);
    param._yesSid = "SID_ACCEPT";
    param._noSid = "SID_DECLINE";
    // The id travels with the popup, so the answer names the inviter the player saw, and the model
    // can refuse it if the invitation has changed.
    param._cbObj = id;
    param._cb = [this](TeskSelect select, const std::any& obj) {
        // The answer raises the change event and so re-enters ShowInvitation; with the reference
        // already empty, the closing popup is not destroyed a second time.
        _invitePopup.Reset();
        const auto inviterId = std::any_cast<uint32_t>(obj);
        if (select == TeskSelect::Yes)
            _model->AcceptInvitePlay(inviterId);
        else
            _model->DeclineInvitePlay(inviterId);
    };
    _invitePopup = popups->ShowYesNoPopup(std::move(param));
}

void LobbyService::ShowPlayRequest() {
    const auto& joiner = _model->PlayRequest();
    const uint32_t id = joiner ? joiner->_id : 0;
    // Same rule as for invitations, keyed by the joining player's id.
    if (id == _shownJoinerId && (id == 0 || _playRequestPopup)) return;
    PopupManager::DestroyPopup(_playRequestPopup);
    _shownJoinerId = id;
    PopupManager* popups = PopupManager::Instance();
    if (!joiner || !popups) return;
    TeskUuiPopupParam param;
    param._title = TeskLang::Translate("SID_JOIN_ROOM");
    param._desc = TeskText::Format(TeskLang::Translate("SID_REQ_PLAY_DESC"), joiner->_name);
    param._yesSid = "SID_ACCEPT";
    param._noSid = "SID_DECLINE";
    param._cb = [this](TeskSelect select, const std::any&) {
        _playRequestPopup.Reset();
        // Any selection other than Yes is sent to the joiner as a decline.
        _model->AnswerPlayRequest(select == TeskSelect::Yes);
    };
    _playRequestPopup = popups->ShowYesNoPopup(std::move(param));
}
