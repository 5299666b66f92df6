/*
 * Manages a captcha picture and the text field for its answer. Init binds both, and the other
 * methods reach them through tracked references, doing nothing or returning an empty value when
 * one is gone. SetImage and TakeImage together let a picture move from one panel to another.
 */
#include "login/dialogs/CaptchaPanel.h"

#include "login/dialogs/CaptchaKeyboardLift.h"
#include "login/ui/LoginBind.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "ui/resource/TeskUImage.h"

using namespace platform;

void CaptchaPanel::Init(GameObject& panel) {
    _img = Bind<Image>(panel, "Image");
    _input = LoginBind::Field(panel, "Input", "SID_CAPTCHA_DESC");
    if (auto* rect = panel.GetComponent<RectTransform>()) _oriAnchoredPos = rect->GetAnchoredPosition();
    // Only mobile platforms get the lifting component; elsewhere the panel stays where the layout
    // puts it.
    if (InputField* input = _input.Get(); input && panel.GetEngine().GetApplication().IsMobilePlatform()) {
        panel.AddComponent<CaptchaKeyboardLift>(*input);
    }
}

void CaptchaPanel::SetImage(std::shared_ptr<Sprite> sprite) {
    Image* image = _img.Get();
    if (!image) return;
    // Shown at its own size, centred on the panel's picture area.
    if (sprite) {
        if (auto* rect = image->GetGameObject().GetComponent<RectTransform>()) {
            rect->SetSizeDelta({sprite->GetRect().width, sprite->GetRect().height});
        }
    }
    // Must come before the next line, which moves the sprite away. A null sprite disables the
    // image.
    image->SetEnabled(sprite != nullptr);
    TeskUImage::ReplaceImageSprite(*image, std::move(sprite));
}

std::shared_ptr<Sprite> CaptchaPanel::TakeImage() {
    Image* image = _img.Get();
    if (!image) return nullptr;
    // This shared pointer keeps the picture alive while the image lets go of it below; the caller
    // then owns a share.
    std::shared_ptr<Sprite> sprite = image->GetSprite();
    TeskUImage::ReplaceImageSprite(*image, nullptr);
    image->SetEnabled(false);
    return sprite;
}

bool CaptchaPanel::HasImage() const {
    const Image* image = _img.Get();
    return image && image->GetSprite() != nullptr;
}

std::string CaptchaPanel::GetText() const {
    const InputField* input = _input.Get();
    return input ? input->GetText() : std::string();
}

void CaptchaPanel::SetText(const std::string& text) {
    // Set without a notification, so filling in the text from code does not count as typing.
    if (InputField* input = _input.Get()) input->SetTextWithoutNotify(text);
}
