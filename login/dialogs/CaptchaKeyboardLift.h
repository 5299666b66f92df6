#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class InputField;
}  // namespace platform

// On touch platforms the on-screen keyboard covers the lower half of the
// screen: while the captcha's field has the focus, the captcha panel shows
// at (its x, 0), the middle of its dialog; when the focus leaves, it returns
// to its place. The dialog's layout owns the panel's own rectangle, so the
// panel's contents move by the difference and its slot in the layout stays.
class CaptchaKeyboardLift : public platform::Component {
public:
    explicit CaptchaKeyboardLift(platform::InputField& input) : _input(input) {}

    // How far the contents are moved up now (0 when the field has no focus).
    float GetLift() const { return _lift; }

protected:
    void LateUpdate() override;

private:
    void MoveContents(float dy);

    platform::ObjectRef<platform::InputField> _input;
    float _lift = 0.0f;
};
