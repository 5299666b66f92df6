#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class InputField;
}  // namespace platform

// On touch platforms the on-screen keyboard covers the lower half of the
// screen: while the captcha's field has the focus, the captcha panel moves to
// (its x when attached, 0); when the focus leaves, it returns to where it was.
class CaptchaKeyboardLift : public platform::Component {
public:
    CaptchaKeyboardLift(platform::InputField& input, platform::Vector2 oriAnchoredPos)
        : _input(input), _oriAnchoredPos(oriAnchoredPos) {}

    bool IsLifted() const { return _isLifted; }

protected:
    void Update() override;

private:
    platform::ObjectRef<platform::InputField> _input;
    platform::Vector2 _oriAnchoredPos;
    bool _isLifted = false;
};
