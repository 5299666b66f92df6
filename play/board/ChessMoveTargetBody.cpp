/*
 * Switches a marker's material between the colour it had at Init and the selection colour; without
 * a marker, only the flag changes.
 */
#include "play/board/ChessMoveTargetBody.h"

#include "platform/engine/render/ModelRenderer.h"

using namespace platform;

void ChessMoveTargetBody::Init(int32_t x, int32_t y, ModelRenderer* marker) {
    _x = x;
    _y = y;
    _mat = marker;
    // Must be read before any Select, or the highlight would be kept as the normal colour.
    if (_mat) _clr = _mat->GetMaterial().GetColor();
}

void ChessMoveTargetBody::Select() {
    _isSelected = true;
    if (_mat) _mat->GetMaterial().SetColor(_selClr);
}

void ChessMoveTargetBody::Deselect() {
    _isSelected = false;
    if (_mat) _mat->GetMaterial().SetColor(_clr);
}

Color ChessMoveTargetBody::GetShownColor() const {
    return _mat ? _mat->GetMaterial().GetColor() : _clr;
}
