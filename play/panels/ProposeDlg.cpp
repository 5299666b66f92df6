/*
 * Wires the proposal dialog of a match. Attach has to run before Init, because Init looks its
 * buttons up on the object Attach stored and returns without binding anything when there is none.
 * Both choices hide the dialog first and then run their callback.
 */
#include "play/panels/ProposeDlg.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "play/panels/PanelBind.h"

using namespace platform;

void ProposeDlg::Attach(GameObject& gobj) {
    _gobj = &gobj;
    PanelBind::Text(gobj, "Dialog/TitlePanel/Title/Text", "SID_PROPOSE");
    PanelBind::Button(
        gobj, "Dialog/CloseBt", [this] { OnClose(); }, "");
    gobj.SetActive(false);
}

void ProposeDlg::Init(std::function<void()> onDraw, std::function<void()> onConcede) {
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    // Kept so that SetEnableDraw can grey it out later; conceding needs no such switch.
    _drawBt = PanelBind::Button(
        *gobj, "Dialog/ContentPanel/DrawBt",
        [this, onDraw] {
            Show(false);
            if (onDraw) onDraw();
        },
        "SID_DRAW");
    PanelBind::Button(
        *gobj, "Dialog/ContentPanel/ConcedeBt",
        [this, onConcede] {
            Show(false);
            if (onConcede) onConcede();
        },
        "SID_CONCEDE");
}

void ProposeDlg::SetEnableDraw(bool isEnable) {
    if (Button* draw = _drawBt.Get()) draw->SetInteractable(isEnable);
}

void ProposeDlg::Show(bool isShow) {
    _stacked.Show(_gobj.Get(), isShow, [this] { OnClose(); });
}
