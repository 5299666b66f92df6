/*
 * Fills one reusable row of the viewer list. Init stores the viewer and binds the controls,
 * UpdateUi writes the stored data into them, and a click on kick passes the stored viewer to
 * PlayRoomUi.
 */
#include "play/panels/RoomChaListItem.h"

#include <string>

#include "framework/util/TeskNetNumber.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"
#include "play/panels/PlayRoomUi.h"

using namespace platform;

void RoomChaListItem::Init(PlayRoomUi& playRoomUi, const ClientRoomChaInfo& rchaInfo) {
    // Must be compared before _rchaInfo is overwritten below, or the ids would always match.
    const bool isOther = rchaInfo._id != _rchaInfo._id;
    _playRoomUi = &playRoomUi;
    _rchaInfo = rchaInfo;
    GameObject& row = GetGameObject();
    if (!_nameTxt.Get()) {
        _nameTxt = Bind<Text>(row, "NameTxt");
        _pointTxt = Bind<Text>(row, "PointTxt");
        _kickBt = PanelBind::Button(
            row, "KickBt", [this] { OnKick(); }, "SID_KICK");
    } else if (isOther) {
        // OnKick disabled the button for the earlier viewer. Binding the same viewer again leaves
        // it disabled, so a refresh does not invite a second kick.
        if (Button* kick = _kickBt.Get()) kick->SetInteractable(true);
    }
}

void RoomChaListItem::UpdateUi() {
    if (Text* name = _nameTxt.Get()) name->SetText(_rchaInfo._name);
    if (Text* point = _pointTxt.Get()) {
        const double points = _rchaInfo._stats ? _rchaInfo._stats->_point : 0.0;
        point->SetText(std::to_string(TeskNetNumber::ShownPoints(points)));
    }
    if (Button* kick = _kickBt.Get())
        kick->GetGameObject().SetActive(_playRoomUi && _playRoomUi->IsShowKick());
}

void RoomChaListItem::OnKick() {
    if (Button* kick = _kickBt.Get()) kick->SetInteractable(false);
    if (_playRoomUi) _playRoomUi->OnKick(_rchaInfo);
}
