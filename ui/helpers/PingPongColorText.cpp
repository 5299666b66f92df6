/*
 * Drives a text's alpha from game time and does nothing when the object has no text.
 */
#include "ui/helpers/PingPongColorText.h"

#include <cmath>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/graphic/Text.h"

using namespace platform;

float PingPongColorText::PingPong(double seconds) {
    // Folds time into a two-second period: 3.25 gives 1.25, which then returns 2.0 - 1.25 = 0.75.
    // The fabs keeps the remainder from going negative.
    const double folded = std::fmod(std::fabs(seconds), 2.0);
    return static_cast<float>(folded <= 1.0 ? folded : 2.0 - folded);
}

void PingPongColorText::Init() {
    _text = GetComponent<Text>();
}

void PingPongColorText::SetText(const std::string& text) {
    if (Text* label = _text.Get()) label->SetText(text);
}

void PingPongColorText::ResetColor() {
    if (Text* label = _text.Get()) label->SetAlpha(1.0f);
}

void PingPongColorText::Update() {
    if (Text* label = _text.Get()) label->SetAlpha(PingPong(GetEngine().GetTime().GetTime()));
}
