#pragma once

#include <functional>

#include "platform/engine/object/TrackedObject.h"
#include "ui/helpers/DlgBase.h"

class Button;
class GameObject;

// The proposal dialog of a match: offer a draw or concede, no further
// question asked.
class ProposeDlg : public DlgBase {
public:
    void Attach(GameObject& gobj);
    void Init(std::function<void()> onDraw, std::function<void()> onConcede);
    void SetEnableDraw(bool isEnable);

private:
    ObjectRef<Button> _drawBt;
};
