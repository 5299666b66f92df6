#pragma once

#include <string>

#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/control/Selectable.h"

namespace platform {

class Text;

// An editable text. Pressing it gives it the UI focus, and while it has the
// focus typed text goes in at the end, Backspace removes the last
// character, Return ends the edit (or starts a new line in a multi-line
// field) and Escape ends it with the text as it was when the edit began.
// Losing the focus ends the edit. The text child shows the text (as stars
// for passwords) and the "Placeholder" child shows while it is empty.
class InputField : public Selectable, public IUpdateSelectedHandler {
public:
    enum class ContentType {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    const std::string& GetText() const { return _text; }
    // Cut to the character limit (and to one line in a single-line field);
    // raises OnValueChanged when the text changed.
    void SetText(const std::string& text) { Set(text, true); }
    void SetTextWithoutNotify(const std::string& text) { Set(text, false); }

    // Most characters (UTF-8 code points) allowed; 0 for no limit.
    int GetCharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return _lineType; }
    void SetLineType(LineType type) { _lineType = type; }
    bool GetReadOnly() const { return _readOnly; }
    void SetReadOnly(bool readOnly) { _readOnly = readOnly; }

    Text* GetTextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* GetPlaceholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    bool IsFocused() const { return _focused; }
    // Takes the UI focus and starts editing.
    void ActivateInputField();
    // Ends editing (OnEndEdit) and gives up the UI focus.
    void DeactivateInputField();

    EngineEvent<const std::string&>& OnValueChanged() { return _onValueChanged; }
    // The edit ended (focus lost, Return, Escape).
    EngineEvent<const std::string&>& OnEndEdit() { return _onEndEdit; }
    // Return ended the edit of a single-line or submitting field.
    EngineEvent<const std::string&>& OnSubmit() { return _onSubmit; }

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

    // Selectable's properties and "text", "characterLimit", "contentType"
    // ("Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name",
    // "EmailAddress", "Password", "Pin"), "lineType" ("SingleLine",
    // "MultiLineSubmit", "MultiLineNewline"), "readOnly", "textComponent"
    // (default "Text"), "placeholder" (default "Placeholder").
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void Set(const std::string& text, bool notify);
    // Appends what the content type allows of typed text.
    void Append(const std::string& typed);
    // Whether `c` may follow `before` in a field of this content type.
    bool IsAllowed(char32_t c, const std::string& before) const;
    void EndEdit(bool submit);
    void UpdateLabel();

    std::string _text;
    int _characterLimit = 0;
    ContentType _contentType = ContentType::Standard;
    LineType _lineType = LineType::SingleLine;
    bool _readOnly = false;
    ObjectRef<Text> _textComponent;
    ObjectRef<Graphic> _placeholder;
    std::string _textPath = "Text";
    std::string _placeholderPath = "Placeholder";
    bool _focused = false;
    std::string _textAtFocus;
    EngineEvent<const std::string&> _onValueChanged;
    EngineEvent<const std::string&> _onEndEdit;
    EngineEvent<const std::string&> _onSubmit;
};

}  // namespace platform
