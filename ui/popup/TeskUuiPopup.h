#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "ui/popup/TeskUuiPopupParam.h"

namespace platform {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace platform

// A modal popup built from a template (its root carries this component):
// a title at "Dialog/TitlePanel/Title/Text" and, below "Dialog/ContentPanel",
// the description "DescTxt" and the buttons the template has of "OkBt",
// "YesBt", "NoBt" and "CancelBt". A button answers the callback once (OK
// and Yes with Yes, No with No, Cancel with Cancel, each with the caller's
// object) and the popup removes itself; DestroyPopup removes it without an
// answer.
class TeskUuiPopup : public platform::Component {
public:
    static constexpr const char* kTitlePath = "Dialog/TitlePanel/Title/Text";
    static constexpr const char* kContentPath = "Dialog/ContentPanel";

    // Wires the tree below `tf` (the popup's root) to `param` and shows it.
    void Init(platform::Transform& tf, TeskUuiPopupParam param);

    void OnOk();
    void OnYes();
    void OnNo();
    void OnCancel();
    void DestroyPopup();
    // The cancel button (nullptr when the template has none).
    platform::Button* GetCancelBt() const { return _cancelBt.Get(); }

    const TeskUuiPopupParam& GetParam() const { return _param; }
    // Replaces the shown description (a countdown, for example).
    void SetDesc(const std::string& desc);
    bool IsAnswered() const { return _isAnswered; }

private:
    void Answer(TeskSelect select);

    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<platform::Text> _titleTxt;
    platform::ObjectRef<platform::Text> _descTxt;
    platform::ObjectRef<platform::Button> _cancelBt;
    TeskUuiPopupParam _param;
    bool _isAnswered = false;
};
