/*
 * Reads the colour of the child image in Awake and repaints it from the base class's hover and
 * select flags.
 */
#include "ui/helpers/TeskUuiBtImage.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/graphic/Graphic.h"

using namespace platform;

void TeskUuiBtImage::Awake() {
    if (GameObject* child = GetGameObject().Find("Image")) _img = child->GetComponent<Graphic>();
    // Must be read before ShowState first paints the image, or the highlight could be kept as its
    // own colour.
    if (const Graphic* img = _img.Get()) _clr = img->GetColor();
}

void TeskUuiBtImage::ShowState() {
    if (Graphic* img = _img.Get()) img->SetColor(IsLit() ? _highlightClr : _clr);
}

void TeskUuiBtImage::ApplyProperties(const JsonNode& properties) {
    _highlightClr = TemplateProps::GetColor(properties, "highlightClr", _highlightClr);
}
