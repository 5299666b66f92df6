#pragma once

#include <memory>
#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/resource/Font.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform
class PingPongColorText;

// A full-screen cover that keeps the player's taps off the scene while it
// loads or waits, with a blinking text in the middle.
class TeskUuiBlockScreen : public platform::Component {
public:
    static constexpr const char* kObjectName = "BlockScreen";
    static constexpr float kTranslucentAlpha = 100.0f / 255.0f;
    static constexpr int kFontSize = 30;
    // The looks in the style sheet (the constants above are their defaults).
    static constexpr const char* kBackdropStyle = "BlockScreen.Backdrop";
    static constexpr const char* kTextStyle = "BlockScreen.Text";

    // Builds the object "BlockScreen" under `canvas`: black at alpha 100/255
    // over the whole canvas, and a full-screen child "Text" in `font` (the
    // default font when none), size 30, bold, white, centred, overflowing in
    // both directions and blinking.
    static TeskUuiBlockScreen& Create(platform::GameObject& canvas,
                                      const std::shared_ptr<platform::Font>& font);

    // The text becomes `text` followed by "...", fully opaque; the backdrop
    // is opaque black with isHideBg, else black at alpha 100/255.
    void Setup(const std::string& text, bool isHideBg);
    void Show(bool isShow);
    void Destroy();

    platform::GameObject* GetObject() const { return _gobj.Get(); }
    bool IsShown() const;

private:
    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<PingPongColorText> _pingPongTxt;
    platform::ObjectRef<platform::Image> _backdrop;
};
