/*
 * Keeps the messages in static storage apart from the text component, so those logged while no
 * text exists appear once Create builds one.
 */
#include "ui/helpers/TeskUuiLogText.h"

#include <iostream>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

void TeskUuiLogText::Create(GameObject& canvas) {
    GameObject& object = canvas.GetEngine().CreateObject("LogText", &canvas);
    auto& rect = object.AddComponent<RectTransform>();
    rect.Stretch();
    rect.SetOffsetMax({-kRightMargin, 0.0f});
    auto& text = object.AddComponent<Text>();
    text.SetFontSize(kFontSize);
    text.SetColor(Color::Black());
    // The text covers most of the canvas and must not catch pointer events meant for controls
    // beneath it.
    text.SetRaycastTarget(false);
    _logTxt = &text;
    std::string shown;
    for (const std::string& message : _messages) shown += "\r\n" + message;
    text.SetText(shown);
}

void TeskUuiLogText::Log(const std::string& log) {
    std::clog << log << '\n';
    // The oldest message goes before the new one is added: with ten kept, the eleventh pushes out
    // the first.
    if (_messages.size() >= kMaxMessages) _messages.pop_front();
    _messages.push_back(log);
    Text* text = _logTxt.Get();
    if (!text) return;
    std::string shown;
    for (const std::string& message : _messages) shown += "\r\n" + message;
    text->SetText(std::move(shown));
}
