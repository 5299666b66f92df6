#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/resource/Sprite.h"
#include "platform/ui/control/Selectable.h"

namespace platform {

class Text;

// A choice among options. The caption shows the chosen option; a click
// opens the list: its "Template" child is shown above everything else (as
// a canvas that overrides the sorting) with one item per option below
// "Template/Viewport/Content", made like the template's item "Item" and
// named "Item {index}: {text}", the chosen one checked. Choosing an item
// sets the value and closes the list; a press anywhere else closes it too
// (a transparent full-screen "Blocker" catches it).
class Dropdown : public Selectable, public IPointerClickHandler {
public:
    // Sorting order of the open list; the blocker lies just below it.
    static constexpr int kListSortingOrder = 30000;

    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    const std::vector<OptionData>& GetOptions() const { return _options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int GetValue() const { return _value; }
    // Clamps to the options, shows it and raises OnValueChanged when it changed.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    Text* GetCaptionText() const { return _captionText.Get(); }
    void SetCaptionText(Text* text);
    GameObject* GetTemplate() const { return _template.Get(); }
    Text* GetItemText() const { return _itemText.Get(); }

    bool IsExpanded() const { return _expanded; }
    void Show();
    void Hide();

    EngineEvent<int>& OnValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;

    // Selectable's properties and "options": [texts], "value",
    // "captionText" (default "Label"), "template" (default "Template"),
    // "itemText" (default "Template/Viewport/Content/Item/Item Label").
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(int value, bool notify);
    GameObject* FindItemPrototype() const;
    GameObject& CreateItem(GameObject& prototype, GameObject& content, int index);
    void CreateBlocker();
    void ChooseItem(int index);

    std::vector<OptionData> _options;
    int _value = 0;
    ObjectRef<Text> _captionText;
    ObjectRef<GameObject> _template;
    ObjectRef<Text> _itemText;
    std::string _captionPath = "Label";
    std::string _templatePath = "Template";
    std::string _itemTextPath = "Template/Viewport/Content/Item/Item Label";
    bool _expanded = false;
    std::vector<ObjectRef<GameObject>> _items;
    ObjectRef<GameObject> _blocker;
    EngineEvent<int> _onValueChanged;
};

}  // namespace platform
