/*
 * Shows a notice up to a given time. Show stores the end and InternalUpdate, called repeatedly
 * with times of the same clock, hides the panel after it; a negative _timeMs means that nothing is
 * showing.
 */
#include "play/panels/TextLimitTimePanel.h"

#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/graphic/Text.h"

using namespace platform;

void TextLimitTimePanel::Init(GameObject& parent, const std::string& path) {
    GameObject* panel = BindObject(parent, path);
    _gobj = panel;
    if (!panel) return;
    _txt = Bind<Text>(*panel, "Text");
    panel->SetActive(false);
    _timeMs = -1;
}

void TextLimitTimePanel::Show(int64_t tilAppTime, const std::string& text) {
    if (Text* shown = _txt.Get()) shown->SetText(text);
    if (GameObject* panel = _gobj.Get()) panel->SetActive(true);
    _timeMs = tilAppTime;
}

bool TextLimitTimePanel::InternalUpdate(int64_t appTime) {
    if (_timeMs < 0) return false;
    // The end itself still counts as shown: with an end of 5000, 5000 returns true and 5001 hides
    // the panel.
    if (appTime <= _timeMs) return true;
    _timeMs = -1;
    if (GameObject* panel = _gobj.Get()) panel->SetActive(false);
    return false;
}
