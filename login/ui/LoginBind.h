#pragma once

#include <functional>
#include <string_view>

namespace platform {
class Button;
class GameObject;
class InputField;
class Text;
}  // namespace platform

// Wires the login scene's controls, found with Bind<T> (a wrong path is an
// engine error naming it). Texts given as string ids are translated.
namespace LoginBind {

// The button at `path`; its child "Text" shows the translation of `sid` and
// `action` joins its click handlers.
platform::Button* Button(platform::GameObject& root, std::string_view path, std::string_view sid,
                         std::function<void()> action);
// The text at `path`, showing the translation of `sid`.
platform::Text* Text(platform::GameObject& root, std::string_view path, std::string_view sid);
// The input field at `path`; its child "Placeholder" shows the translation of
// `sid` followed by "...".
platform::InputField* Field(platform::GameObject& root, std::string_view path, std::string_view sid);

}  // namespace LoginBind
