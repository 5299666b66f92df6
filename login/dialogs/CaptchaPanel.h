#pragma once

#include <memory>
#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class Image;
class InputField;
class Sprite;
}  // namespace platform

// The captcha picture with the field for its code, inside a dialog. The
// panel holds the sprite it shows; replacing or taking it lets the old one go.
class CaptchaPanel {
public:
    // The panel object with the children "Image" and "Input".
    void Init(platform::GameObject& panel);

    void SetImage(std::shared_ptr<platform::Sprite> sprite);
    // Gives the shown sprite away and leaves the picture empty.
    std::shared_ptr<platform::Sprite> TakeImage();
    bool HasImage() const;

    std::string GetText() const;
    void SetText(const std::string& text);
    platform::InputField* GetInput() const { return _input.Get(); }
    platform::Image* GetImage() const { return _img.Get(); }

private:
    platform::ObjectRef<platform::Image> _img;
    platform::ObjectRef<platform::InputField> _input;
    platform::Vector2 _oriAnchoredPos;
};
