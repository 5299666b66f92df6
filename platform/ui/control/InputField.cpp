/*
 * Keeps an editable UTF-8 string and mirrors it to a label and a placeholder. Being selected
 * starts an edit: OnSelect sets _focused and saves the text, and OnUpdateSelected then turns key
 * presses into calls to Append, Set and EndEdit. Append filters typed characters by content type,
 * while Set, which every change of _text goes through, applies the line type and character limit,
 * refreshes the label and raises the change event. EndEdit does nothing unless _focused is set, so
 * the several paths that lead to it report an edit once.
 */
#include "platform/ui/control/InputField.h"

#include "platform/engine/object/CloneMap.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/UiUtf8.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Text.h"

namespace platform {

namespace {

bool IsDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNewline(char32_t c) {
    return c == '\n' || c == '\r';
}

}  // namespace

void InputField::SetCharacterLimit(int limit) {
    // A negative limit becomes 0, which means no limit. Set then cuts the current text: "abcde"
    // with a new limit of 3 becomes "abc" and raises the change event.
    _characterLimit = limit < 0 ? 0 : limit;
    Set(_text, true);
}

void InputField::SetContentType(ContentType type) {
    _contentType = type;
    // Text already in the field is not filtered again; the label is redrawn because Password shows
    // stars instead of the text.
    UpdateLabel();
}

void InputField::SetTextComponent(Text* text) {
    _textComponent = text;
    // With the path cleared, Awake keeps this component instead of looking one up.
    _textPath.clear();
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder;
    _placeholderPath.clear();
    UpdateLabel();
}

// Content type is not checked here, so text set by code may hold characters that typing would
// refuse.
void InputField::Set(const std::string& text, bool notify) {
    std::string value;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t c = UiUtf8::Next(text, pos);
        if (_lineType == LineType::SingleLine && IsNewline(c)) continue;
        UiUtf8::Append(value, c);
    }
    // The cut comes after line breaks are dropped, so they use up none of the limit: with a limit
    // of 3, a single-line "a\nbcd" becomes "abc".
    if (_characterLimit > 0) value = std::string(UiUtf8::Prefix(value, static_cast<size_t>(_characterLimit)));
    if (value == _text) return;
    _text = std::move(value);
    UpdateLabel();
    if (notify) _onValueChanged.Invoke(_text);
}

// `before` is the text built so far, including characters accepted earlier in the same input.
// Typing "-1.5.2" into an empty DecimalNumber field gives "-1.52", since the second point is
// refused.
bool InputField::IsAllowed(char32_t c, const std::string& before) const {
    if (c < 0x20 || c == 0x7F) return false;
    switch (_contentType) {
        case ContentType::Standard:
        case ContentType::Name:
        case ContentType::Password:
            return true;
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::IntegerNumber:
            return IsDigit(c) || (c == '-' && before.empty());
        case ContentType::DecimalNumber:
            return IsDigit(c) || (c == '-' && before.empty()) ||
                   (c == '.' && before.find('.') == std::string::npos);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::EmailAddress:
            return IsDigit(c) || IsAsciiLetter(c) ||
                   std::u32string_view(U"!#$%&'*+-/=?^_`{|}~.@").find(c) != std::u32string_view::npos;
    }
    return false;
}

void InputField::Append(const std::string& typed) {
    std::string value = _text;
    size_t count = UiUtf8::CountCharacters(value);
    bool submit = false;
    for (size_t pos = 0; pos < typed.size();) {
        const char32_t c = UiUtf8::Next(typed, pos);
        if (IsNewline(c)) {
            // Outside MultiLineNewline a line break submits, and whatever follows it in the typed
            // text is dropped.
            if (_lineType != LineType::MultiLineNewline) {
                submit = true;
                break;
            }
            // Dropping the carriage return makes "\r\n" a single new line.
            if (c == '\r') continue;
        } else if (!IsAllowed(c, value)) {
            continue;
        }
        if (_characterLimit > 0 && count >= static_cast<size_t>(_characterLimit)) break;
        UiUtf8::Append(value, c);
        ++count;
    }
    // The new text is stored before the edit ends, so OnEndEdit and OnSubmit receive it complete.
    Set(value, true);
    if (submit) EndEdit(true);
}

void InputField::ActivateInputField() {
    if (!IsInteractableNow()) return;
    EventSystem& events = EventSystem::Get(GetEngine());
    // A field can be selected without being edited, for instance after Append has submitted, so
    // the edit is restarted here without a new selection.
    if (events.GetCurrentSelectedGameObject() == &GetGameObject()) {
        if (!_focused) {
            _focused = true;
            _textAtFocus = _text;
        }
        return;
    }
    Select();
}

void InputField::DeactivateInputField() {
    // Ending the edit first clears _focused, so an OnDeselect that follows from clearing the
    // selection does not raise OnEndEdit again.
    if (_focused) EndEdit(false);
    if (EventSystem* events = EventSystem::Find(GetEngine());
        events && events->GetCurrentSelectedGameObject() == &GetGameObject()) {
        events->ClearSelection();
    }
}

void InputField::EndEdit(bool submit) {
    if (!_focused) return;
    // Cleared before the events go out, so a handler that deactivates the field does not end the
    // same edit twice.
    _focused = false;
    _onEndEdit.Invoke(_text);
    if (submit) _onSubmit.Invoke(_text);
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    if (IsInteractableNow() && !_focused) {
        _focused = true;
        _textAtFocus = _text;
    }
}

void InputField::OnDeselect(BaseEventData& eventData) {
    Selectable::OnDeselect(eventData);
    EndEdit(false);
}

void InputField::OnUpdateSelected(BaseEventData&) {
    // A read-only field can hold the focus, but it ignores every key here, Escape and Return
    // included.
    if (!_focused || _readOnly) return;
    const Input& input = GetEngine().GetInput();
    if (input.GetKeyDown(KeyCode::Escape)) {
        // Restored before deactivating, so OnEndEdit reports the old text.
        Set(_textAtFocus, true);
        DeactivateInputField();
        return;
    }
    if (!input.GetInputString().empty()) Append(input.GetInputString());
    // A line break in the typed text, or a handler of the change event, may have ended the edit by
    // now.
    if (!_focused) return;
    if (input.GetKeyDown(KeyCode::Backspace)) {
        std::string value = _text;
        if (UiUtf8::RemoveLast(value)) Set(value, true);
    }
    if (input.GetKeyDown(KeyCode::Return)) {
        if (_lineType == LineType::MultiLineNewline) {
            Append("\n");
        } else {
            // This must precede DeactivateInputField, which would end the edit without raising
            // OnSubmit.
            EndEdit(true);
            DeactivateInputField();
        }
    }
}

void InputField::UpdateLabel() {
    if (Text* label = _textComponent.Get()) {
        if (_contentType == ContentType::Password) {
            // One star per character, not per byte: a two-byte "é" shows one star.
            label->SetText(std::string(UiUtf8::CountCharacters(_text), '*'));
        } else {
            label->SetText(_text);
        }
    }
    if (Graphic* placeholder = _placeholder.Get()) placeholder->SetEnabled(_text.empty());
}

void InputField::Awake() {
    Selectable::Awake();
    if (!_textPath.empty()) _textComponent = UiRefs::ResolveComponent<Text>(GetGameObject(), _textPath);
    if (!_placeholderPath.empty()) {
        _placeholder = UiRefs::ResolveComponent<Graphic>(GetGameObject(), _placeholderPath);
    }
    UpdateLabel();
}

void InputField::OnDisable() {
    // A field disabled in mid-edit reports the end of the edit and does not stay focused.
    EndEdit(false);
    Selectable::OnDisable();
}

void InputField::ApplyProperties(const JsonNode& properties) {
    Selectable::ApplyProperties(properties);
    _characterLimit = TemplateProps::GetInt(properties, "characterLimit", _characterLimit);
    _contentType = GetEnumProp(properties, "contentType",
                               {{"Standard", ContentType::Standard},
                                {"IntegerNumber", ContentType::IntegerNumber},
                                {"DecimalNumber", ContentType::DecimalNumber},
                                {"Alphanumeric", ContentType::Alphanumeric},
                                {"Name", ContentType::Name},
                                {"EmailAddress", ContentType::EmailAddress},
                                {"Password", ContentType::Password},
                                {"Pin", ContentType::Pin}},
                               _contentType);
    _lineType = GetEnumProp(properties, "lineType",
                            {{"SingleLine", LineType::SingleLine},
                             {"MultiLineSubmit", LineType::MultiLineSubmit},
                             {"MultiLineNewline", LineType::MultiLineNewline}},
                            _lineType);
    _readOnly = TemplateProps::GetBool(properties, "readOnly", _readOnly);
    _textPath = TemplateProps::GetString(properties, "textComponent", _textPath);
    _placeholderPath = TemplateProps::GetString(properties, "placeholder", _placeholderPath);
    // Read last, so the text is cut by the limit and line type just loaded. Without a "text"
    // property the current text goes through the same cut, and no change event is raised either
    // way.
    Set(TemplateProps::GetString(properties, "text", _text), false);
}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(_textComponent);
    map.Remap(_placeholder);
}

}  // namespace platform
