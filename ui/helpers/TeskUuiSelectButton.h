#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Button;
class Graphic;
class Text;
class Transform;
}  // namespace platform

// A button that shows whether it is the chosen one of a set (tabs): its
// image turns white when selected and black otherwise (keeping its alpha),
// its text fully opaque when selected and at 150/255 otherwise.
class TeskUuiSelectButton {
public:
    static constexpr float kUnselectedTextAlpha = 150.0f / 255.0f;

    // Finds the button (TeskUui::InitButton), its image and its child "Text";
    // false when there is no button at the path.
    bool Init(platform::Transform& tf, std::string_view uiPath, std::function<void()> action,
              std::string_view sid);
    void SetSelect(bool isSel);
    void Show(bool isShow);

    platform::Button* GetButton() const { return _bt.Get(); }

private:
    platform::ObjectRef<platform::Button> _bt;
    platform::ObjectRef<platform::Graphic> _img;
    platform::ObjectRef<platform::Text> _text;
};
