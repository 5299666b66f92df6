#pragma once

#include <functional>
#include <string_view>

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

// The play panels' wiring on Bind<T>: a control missing from a template is
// reported through the engine's error path instead of leaving a dead control.
namespace PanelBind {

// The text at `path` below `root`, showing the translation of a non-empty sid.
platform::Text* Text(platform::GameObject& root, std::string_view path, std::string_view sid);

// The button at `path`; with a non-empty sid its child "Text" shows the
// translation; the action (if any) joins its click handlers.
platform::Button* Button(platform::GameObject& root, std::string_view path, std::function<void()> action,
                         std::string_view sid);

}  // namespace PanelBind
