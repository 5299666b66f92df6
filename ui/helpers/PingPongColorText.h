#pragma once

#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Text;
}  // namespace platform

// Makes the text on its object blink: every frame its alpha follows the game
// time folded into a triangle wave between 0 and 1 (rising for one second,
// falling for the next).
class PingPongColorText : public platform::Component {
public:
    // The triangle wave of `seconds`: 0 at 0, 1 at 1, 0 at 2, ...
    static float PingPong(double seconds);

    // Finds the text on the object (done at Awake as well).
    void Init();
    void SetText(const std::string& text);
    // Full opacity until the next frame takes over.
    void ResetColor();

protected:
    void Awake() override { Init(); }
    void Update() override;

private:
    platform::ObjectRef<platform::Text> _text;
};
