/*
 * Fills a popup's existing object tree from its parameters and turns button presses into a single
 * answer. Init must run first: it stores the root and the parameters and wires the buttons. Each
 * button handler leads to Answer, which calls the caller's callback and then destroys the popup.
 * DestroyPopup can also be called directly, and then no callback runs.
 */
#include "ui/popup/TeskUuiPopup.h"

#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/PingPongColorText.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void TeskUuiPopup::Init(Transform& tf, TeskUuiPopupParam param) {
    _gobj = &tf.GetGameObject();
    _param = std::move(param);
    if (_param._isHideBg) {
        if (Image* backdrop = tf.GetGameObject().GetComponent<Image>()) backdrop->SetColor(Color::Black());
    }
    // The defaults must be in place before the buttons below are labelled. The OK button does not
    // use _yesSid; its label is fixed.
    if (_param._yesSid.empty()) _param._yesSid = "SID_YES";
    if (_param._noSid.empty()) _param._noSid = "SID_NO";
    if (_param._cancelSid.empty()) _param._cancelSid = "SID_CANCEL";

    _titleTxt = TeskUui::InitText(tf, kTitlePath, "");
    if (Transform* content = tf.Find(kContentPath)) {
        // The handlers hold a tracked reference instead of a bare pointer, so a press that arrives
        // after the popup is gone does nothing.
        ObjectRef<TeskUuiPopup> self(this);
        const auto answer = [self](void (TeskUuiPopup::*handler)()) {
            return [self, handler] {
                if (TeskUuiPopup* popup = self.Get()) (popup->*handler)();
            };
        };
        _descTxt = TeskUui::InitText(*content, "DescTxt", "");
        TeskUui::InitButton(*content, "OkBt", answer(&TeskUuiPopup::OnOk), "SID_OK");
        TeskUui::InitButton(*content, "YesBt", answer(&TeskUuiPopup::OnYes), _param._yesSid);
        TeskUui::InitButton(*content, "NoBt", answer(&TeskUuiPopup::OnNo), _param._noSid);
        _cancelBt =
            TeskUui::InitButton(*content, "CancelBt", answer(&TeskUuiPopup::OnCancel), _param._cancelSid);
    }
    // Set directly on the text, not through a string id, because the caller has already translated
    // it.
    if (Text* title = _titleTxt.Get()) title->SetText(_param._title);
    if (Text* desc = _descTxt.Get()) {
        desc->SetText(_param._desc);
        // A template may already carry the blink component; a second one is not added.
        if (_param._isDescBlink && !desc->GetComponent<PingPongColorText>()) {
            desc->GetGameObject().AddComponent<PingPongColorText>();
        }
    }
    TeskUui::ClearUiFocus(GetEngine());
}

void TeskUuiPopup::SetDesc(const std::string& desc) {
    // Kept in step with the display so that GetParam returns the current description.
    _param._desc = desc;
    if (Text* text = _descTxt.Get()) text->SetText(desc);
}

void TeskUuiPopup::Answer(TeskSelect select) {
    // Two taps in one frame reach the buttons before the popup is gone.
    if (_isAnswered) return;
    // Set before the callback, so an answer triggered from inside it is ignored too.
    _isAnswered = true;
    // Removed even when the handler fails.
    struct DestroyAtEnd {
        TeskUuiPopup* popup;
        ~DestroyAtEnd() { popup->DestroyPopup(); }
    } destroyAtEnd{this};
    if (_param._cb) _param._cb(select, _param._cbObj);
}

void TeskUuiPopup::OnOk() {
    // OK is reported as Yes, so a callback cannot tell the two buttons apart.
    Answer(TeskSelect::Yes);
}

void TeskUuiPopup::OnYes() {
    Answer(TeskSelect::Yes);
}

void TeskUuiPopup::OnNo() {
    Answer(TeskSelect::No);
}

void TeskUuiPopup::OnCancel() {
    Answer(TeskSelect::Cancel);
}

void TeskUuiPopup::DestroyPopup() {
    if (GameObject* root = _gobj.Get()) root->Destroy();
    // Makes a second call harmless, as when the callback destroys the popup itself and Answer does
    // so again on its way out.
    _gobj.Reset();
}
