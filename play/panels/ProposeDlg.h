#pragma once

#include <functional>

#include "platform/engine/object/TrackedObject.h"
#include "play/panels/PlayPanelStack.h"
#include "ui/helpers/DlgBase.h"

namespace platform {
class Button;
class GameObject;
}  // namespace platform

// The proposal dialog of a match: offer a draw or concede, no further
// question asked.
class ProposeDlg : public DlgBase {
public:
    void Attach(platform::GameObject& gobj);
    void Init(std::function<void()> onDraw, std::function<void()> onConcede);
    void SetEnableDraw(bool isEnable);
    // On the canvas's panel stack while shown: the back key closes it.
    void Show(bool isShow) override;

private:
    PlayPanelStack _stacked;
    platform::ObjectRef<platform::Button> _drawBt;
};
