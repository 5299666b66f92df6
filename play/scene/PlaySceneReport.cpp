// The play scene online: the end panel's report button and the report
// dialog, sent to the master with the game just played.
#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"
#include "play/scene/PlayScene.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

namespace {

// The home scene's report dialog, built over the play canvas when an online
// match starts (the offline scene has no report button).
constexpr const char* kReportUiPath = "UI/Home/ReportUI";

}  // namespace

void PlayScene::InitReportUi(GameObject& canvas) {
    const auto pf = TeskResource::GetAsset<Template>(kReportUiPath, false);
    GameObject* root = pf ? GetEngine().Instantiate(*pf, &canvas) : nullptr;
    if (!root) return;
    _reportUi.Init(*root, [this] { SendReport(); });
    _reportUi._onClose = [this] {
        if (GameObject* object = _reportUi.GetGameObject()) object->SetActive(false);
    };
    _hasReportUi = true;
}

void PlayScene::OnReport() {
    if (!_hasReportUi || !IsRoomPlayer()) return;
    if (GameObject* object = _reportUi.GetGameObject()) object->SetActive(true);
}

void PlayScene::SendReport() {
    if (!_cliMgr || !IsRoomPlayer()) return;
    _cliMgr->SendMasterData(ClientMasterMessages::Report(_reportUi.GetSelectReportType(),
                                                         _reportUi.GetReportDetail(), SaveGame()));
    // As in the home scene: the text and type stay for another opening.
    if (GameObject* object = _reportUi.GetGameObject()) object->SetActive(false);
}
