#include "play/panels/ProposeDlg.h"

#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void ProposeDlg::Attach(GameObject& gobj) {
    _gobj = &gobj;
    TeskUui::InitText(gobj.GetTransform(), "Dialog/TitlePanel/Title/Text", "SID_PROPOSE");
    TeskUui::InitButton(
        gobj.GetTransform(), "Dialog/CloseBt", [this] { OnClose(); }, "");
    gobj.SetActive(false);
}

void ProposeDlg::Init(std::function<void()> onDraw, std::function<void()> onConcede) {
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    Transform& tf = gobj->GetTransform();
    _drawBt = TeskUui::InitButton(
        tf, "Dialog/ContentPanel/DrawBt",
        [this, onDraw] {
            Show(false);
            if (onDraw) onDraw();
        },
        "SID_DRAW");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/ConcedeBt",
        [this, onConcede] {
            Show(false);
            if (onConcede) onConcede();
        },
        "SID_CONCEDE");
}

void ProposeDlg::SetEnableDraw(bool isEnable) {
    if (Button* draw = _drawBt.Get()) draw->SetInteractable(isEnable);
}
