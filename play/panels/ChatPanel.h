#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Button;
class GameObject;
class InputField;
class RectTransform;
}  // namespace platform

// The match's chat: a column of lines over an input line with a send
// button. Lines are copies of "UI/Chat/ChatMsgTxt" stacked in the line area;
// once they fill the scroll content the oldest go. Sending takes the first
// line of the input and raises `onSend`; the scene decides what to do with
// it (refused words, the host).
class ChatPanel {
public:
    static constexpr const char* LINE_TEMPLATE = "UI/Chat/ChatMsgTxt";
    static constexpr size_t NAME_LENGTH = 8;

    // Binds the panel at `path` below `canvas` ("PlayUI/ChatPanel").
    void Init(platform::GameObject& canvas, std::string_view path);
    bool IsInit() const { return _gobj.Get() != nullptr; }
    void Show(bool isShow);

    // Takes the input's text and clears the input; raises `onSend` with its
    // first non-empty line. Nothing while chat is off.
    void Send();
    void AddChatMsg(const std::string& msgTxt);
    // "name:message" with the name cut; nothing while chat is off.
    void AddChatMsgFromCha(const std::string& name, const std::string& msgTxt);
    void SetTurnOn(bool isTurnOn);
    bool IsTurnOn() const { return _isTurnOn; }

    // The texts of the lines shown, oldest first.
    std::vector<std::string> GetLines() const;
    platform::InputField* GetInput() const { return _chatInput.Get(); }

    // A name of more than 8 characters cut to its first 8, by code points,
    // never leaving a Thai vowel or tone mark away from its letter.
    static std::string AdjustNameLength(const std::string& name);
    // The first non-empty piece of `text` split at carriage returns and line
    // feeds; "" when there is none.
    static std::string FirstLine(const std::string& text);

    std::function<void(const std::string&)> onSend;

private:
    void LayoutLines();

    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<platform::RectTransform> _contentRectTf;
    platform::ObjectRef<platform::RectTransform> _msgAreaRectTf;
    platform::ObjectRef<platform::InputField> _chatInput;
    platform::ObjectRef<platform::Button> _sendBt;
    std::vector<platform::ObjectRef<platform::GameObject>> _lines;
    bool _isTurnOn = true;
};
