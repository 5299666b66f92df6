#pragma once

#include <memory>
#include <string>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/TrackedObject.h"

class GameObject;
class Image;
class InputField;
class Sprite;

// The captcha picture with the field for its code, inside a dialog. The
// panel holds the sprite it shows; replacing or taking it lets the old one go.
class CaptchaPanel {
public:
    // The panel object with the children "Image" and "Input".
    void Init(GameObject& panel);

    void SetImage(std::shared_ptr<Sprite> sprite);
    // Gives the shown sprite away and leaves the picture empty.
    std::shared_ptr<Sprite> TakeImage();
    bool HasImage() const;

    std::string GetText() const;
    void SetText(const std::string& text);
    InputField* GetInput() const { return _input.Get(); }
    Image* GetImage() const { return _img.Get(); }

private:
    ObjectRef<Image> _img;
    ObjectRef<InputField> _input;
    Vector2 _oriAnchoredPos;
};
