#pragma once

#include <functional>
#include <string_view>

namespace platform {
class Button;
class Dropdown;
class Engine;
class InputField;
class RectTransform;
class Text;
class Toggle;
class Transform;
}  // namespace platform

// Wires the controls of a scene's UI tree: each finds the control at a
// slash-separated path below `tf` and returns it, or nullptr (and does
// nothing) when the path or the control does not exist. Texts given as
// string ids are translated through TeskLang.
class TeskUui {
public:
    static constexpr int SEC_MS = 1000;

    // The button; with a non-empty sid its child "Text" shows the
    // translation; the action (if any) joins its click handlers.
    static platform::Button* InitButton(platform::Transform& tf, std::string_view uiPath,
                                        std::function<void()> action, std::string_view sid);
    // The text, showing the translation of a non-empty sid.
    static platform::Text* InitText(platform::Transform& tf, std::string_view uiPath, std::string_view sid);
    // The input field; its child "Placeholder" shows the translation of sid
    // followed by "...".
    static platform::InputField* InitInputField(platform::Transform& tf, std::string_view uiPath,
                                                std::string_view sid);
    // The drop-down; on desktop platforms its list "Template" scrolls with
    // the mouse wheel's sensitivity (TeskUnitConst::WIN_SCROLL_SENSITIVE).
    static platform::Dropdown* InitDropdown(platform::Transform& tf, std::string_view uiPath);
    // The toggle, with the action added to its value-changed handlers.
    static platform::Toggle* InitToggle(platform::Transform& tf, std::string_view uiPath,
                                        std::function<void(bool)> action);
    // Moves a UI rectangle's local position by (x, y); nullptr when tf has
    // no rectangle.
    static platform::RectTransform* MoveUiRect(platform::Transform& tf, float x, float y);

    // Clears the UI focus (the event system's current selection).
    static void ClearUiFocus(platform::Engine& engine);
};
