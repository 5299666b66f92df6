/*
 * Keeps a list of options with a chosen index and shows them in a popup built from the dropdown's
 * own template object. Awake turns the stored paths into references; Show then reveals the
 * template, clones its prototype item once per option and puts a blocker under the list. An item's
 * toggle leads to ChooseItem, which sets the value and calls Hide, and the blocker's button calls
 * Hide directly. Hide destroys the items and the blocker but only deactivates the template, which
 * serves again at the next Show.
 */
#include "platform/ui/control/Dropdown.h"

#include "platform/engine/object/CloneMap.h"

#include <algorithm>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Toggle.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

namespace {

// The path from `ancestor` down to `object` ("" for the ancestor itself),
// or none when `object` is not below it.
bool PathBelow(const GameObject& ancestor, const GameObject* object, std::string& path) {
    // Collected from the object upwards and joined in reverse, so a label in "Row" below the
    // ancestor gives "Row/Label".
    std::vector<const GameObject*> chain;
    for (; object && object != &ancestor; object = object->GetParent()) chain.push_back(object);
    // The climb went past the root without meeting the ancestor; path is left untouched.
    if (!object) return false;
    path.clear();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->GetName();
    }
    return true;
}

}  // namespace

void Dropdown::SetOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) _options.push_back({text, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    _options.clear();
    // The value goes back to 0 without raising OnValueChanged.
    _value = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    const int last = static_cast<int>(_options.size()) - 1;
    // With no options last is -1, and the inner max keeps the upper bound at 0, since std::clamp
    // needs a range that is not reversed. With three options, 7 becomes 2.
    const int clamped = std::clamp(value, 0, std::max(0, last));
    if (clamped == _value) return;
    _value = clamped;
    RefreshShownValue();
    // Runs last, so handlers already see the new value and caption.
    if (notify) _onValueChanged.Invoke(_value);
}

void Dropdown::RefreshShownValue() {
    Text* caption = _captionText.Get();
    if (!caption) return;
    // SetOptions does not adjust _value, so it can lie beyond a shorter list; the caption is then
    // empty.
    const bool valid = _value >= 0 && _value < static_cast<int>(_options.size());
    caption->SetText(valid ? _options[static_cast<size_t>(_value)].text : std::string());
}

void Dropdown::SetCaptionText(Text* text) {
    _captionText = text;
    // With the path cleared, a later Awake does not replace this caption with the one from the
    // template.
    _captionPath.clear();
    RefreshShownValue();
}

GameObject* Dropdown::FindItemPrototype() const {
    GameObject* tpl = _template.Get();
    if (!tpl) return nullptr;
    if (GameObject* item = tpl->Find("Viewport/Content/Item")) return item;
    const Text* label = _itemText.Get();
    // Without the conventional path, the object right above the item label is taken as the
    // prototype.
    return label ? label->GetGameObject().GetParent() : nullptr;
}

GameObject& Dropdown::CreateItem(GameObject& prototype, GameObject& content, int index) {
    const OptionData& option = _options[static_cast<size_t>(index)];
    // Every component of the prototype comes along (Engine::Clone); the
    // copy's references point into the copy.
    GameObject* cloned = GetEngine().Clone(prototype, &content);
    GameObject& item = cloned ? *cloned : GetEngine().CreateObject("Item", &content);
    item.SetName("Item " + std::to_string(index) + ": " + option.text);
    // Show deactivates the prototype before the copies are made, so each copy is switched on here.
    item.SetActive(true);

    // One below the other from where the prototype sits under the content's top.
    RectTransform& rect = EnsureRectTransform(item);
    const RectTransform* protoRect = prototype.GetComponent<RectTransform>();
    const RectTransform* contentRect = content.GetComponent<RectTransform>();
    if (protoRect && contentRect) {
        const Rect protoArea = protoRect->GetCanvasRect();
        const Rect contentArea = contentRect->GetCanvasRect();
        // Y grows upwards in these rectangles, so y + height is the top edge and the offset is the
        // gap between both tops.
        const float topOffset = (contentArea.y + contentArea.height) - (protoArea.y + protoArea.height);
        const float height = protoArea.height;
        // Both vertical anchors go to the content's top edge, so positions count down from there
        // and the height is simply the size delta.
        rect.SetAnchorMin({rect.GetAnchorMin().x, 1.0f});
        rect.SetAnchorMax({rect.GetAnchorMax().x, 1.0f});
        rect.SetSizeDelta({rect.GetSizeDelta().x, height});
        // Places the pivot, not the top edge. With an offset of 4, height 30, pivot y 0.5 and
        // index 2, the item's top is 64 below the content's top and y is -64 - 15 = -79.
        rect.SetAnchoredPosition(
            {rect.GetAnchoredPosition().x,
             -(topOffset + height * static_cast<float>(index)) - height * (1.0f - rect.GetPivot().y)});
    }

    std::string path;
    // The label's path below the prototype is followed again in the copy to find its counterpart.
    // An empty path means that the label sits on the item itself.
    if (const Text* label = _itemText.Get(); label && PathBelow(prototype, &label->GetGameObject(), path)) {
        if (Text* copy = UiRefs::ResolveComponent<Text>(item, path)) copy->SetText(option.text);
    }
    Toggle* toggle = item.GetComponent<Toggle>();
    if (!toggle) {
        toggle = &item.AddComponent<Toggle>();
        toggle->SetGraphic(UiRefs::ResolveOptional<Graphic>(item, "Item Checkmark"));
    }
    // Set silently and before the handler is added, so marking the current item does not count as
    // a choice.
    toggle->SetIsOnWithoutNotify(index == _value);
    // The toggle's new state is ignored: clicking the item that is already checked switches it
    // off, which still chooses it, leaves the value as it is and closes the list.
    toggle->OnValueChanged().Add([this, index](bool) { ChooseItem(index); });
    return item;
}

void Dropdown::CreateBlocker() {
    Canvas* root = EnsureRectTransform(GetGameObject()).GetRootCanvas();
    // Without a root canvas there is no blocker, but the list stays open.
    if (!root) return;
    GameObject& blocker = GetEngine().CreateObject("Blocker", &root->GetGameObject());
    EnsureRectTransform(blocker).Stretch();
    Canvas& canvas = blocker.AddComponent<Canvas>();
    canvas.SetOverrideSorting(true);
    // At 29999 it covers the controls sorted lower, while the list at 30000 stays reachable above
    // it.
    canvas.SetSortingOrder(kListSortingOrder - 1);
    blocker.AddComponent<GraphicRaycaster>();
    // The image gives the raycaster something to hit, although its colour is clear.
    blocker.AddComponent<Image>().SetColor(Color::Clear());
    blocker.AddComponent<Button>().OnClick().Add([this] { Hide(); });
    _blocker = &blocker;
}

void Dropdown::Show() {
    GameObject* list = _template.Get();
    if (_expanded || !list || !IsInteractableNow()) return;
    GameObject* prototype = FindItemPrototype();
    GameObject* content = prototype ? prototype->GetParent() : nullptr;
    if (!prototype || !content) {
        // Reported before _expanded is set, so the dropdown still counts as closed.
        GetEngine().ReportError("dropdown " + GetGameObject().GetName() + " has no list item template");
        return;
    }
    _expanded = true;
    Canvas* canvas = list->GetComponent<Canvas>();
    // The list is the template itself, so components added at one opening are found again at the
    // next.
    if (!canvas) canvas = &list->AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(kListSortingOrder);
    if (!list->GetComponent<GraphicRaycaster>()) list->AddComponent<GraphicRaycaster>();
    list->SetActive(true);
    prototype->SetActive(false);

    if (RectTransform* contentRect = content->GetComponent<RectTransform>()) {
        const RectTransform* protoRect = prototype->GetComponent<RectTransform>();
        const float itemHeight = protoRect ? protoRect->GetCanvasRect().height : 0.0f;
        const float extra = contentRect->GetCanvasRect().height - itemHeight;
        for (int i = 0; i < static_cast<int>(_options.size()); ++i)
            _items.emplace_back(&CreateItem(*prototype, *content, i));
        contentRect->SetSizeWithCurrentAnchors(RectAxis::Vertical,
                                               extra + itemHeight * static_cast<float>(_options.size()));
    }
    CreateBlocker();
}

void Dropdown::Hide() {
    if (!_expanded) return;
    // Cleared first, so a call to Hide from anything triggered below returns at once.
    _expanded = false;
    for (const auto& ref : _items) {
        if (GameObject* item = ref.Get()) {
            // Deactivated before being destroyed, so the item stops showing and taking input right
            // away, whenever the destruction itself happens.
            item->SetActive(false);
            item->Destroy();
        }
    }
    _items.clear();
    if (GameObject* blocker = _blocker.Get()) {
        blocker->SetActive(false);
        blocker->Destroy();
    }
    _blocker.Reset();
    if (GameObject* list = _template.Get()) list->SetActive(false);
    // The selection returns to the dropdown, but not while it is inactive or disabled.
    if (IsActiveAndEnabled()) Select();
}

void Dropdown::ChooseItem(int index) {
    if (!_expanded) return;
    // Value handlers run while the list is still open; if one of them calls Hide, the call below
    // does nothing.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    Show();
}

void Dropdown::Awake() {
    Selectable::Awake();
    // ApplyProperties only records paths, and they are resolved here. An empty path leaves the
    // reference as it was set.
    if (!_captionPath.empty()) _captionText = UiRefs::ResolveComponent<Text>(GetGameObject(), _captionPath);
    if (!_templatePath.empty()) _template = UiRefs::Resolve(GetGameObject(), _templatePath);
    if (!_itemTextPath.empty()) _itemText = UiRefs::ResolveComponent<Text>(GetGameObject(), _itemTextPath);
    // A template left active in the authored layout would otherwise show before the first click.
    if (GameObject* list = _template.Get()) list->SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The blocker hangs under the root canvas, not under the dropdown, so it would stay behind if
    // the list were not closed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnDestroy() {
    Hide();
}

void Dropdown::ApplyProperties(const JsonNode& properties) {
    Selectable::ApplyProperties(properties);
    // The array is read directly rather than through TemplateProps, so the audit is told about the
    // key by hand.
    TemplateAudit::NoteRead(properties, "options");
    if (const JsonNode* options = TeskJson::Find(properties, "options"); options && options->is_array()) {
        _options.clear();
        for (const JsonNode& option : *options) {
            // Entries that are not strings are dropped, and the options after them move up by one
            // index.
            if (option.is_string()) _options.push_back({option.get<std::string>(), nullptr});
        }
    }
    _captionPath = TemplateProps::GetString(properties, "captionText", _captionPath);
    _templatePath = TemplateProps::GetString(properties, "template", _templatePath);
    _itemTextPath = TemplateProps::GetString(properties, "itemText", _itemTextPath);
    // Must follow the options, whose count limits the value: 5 with three options becomes 2. No
    // event is raised.
    _value = std::clamp(TemplateProps::GetInt(properties, "value", _value), 0,
                        std::max(0, static_cast<int>(_options.size()) - 1));
}

void Dropdown::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    // Without the remapping the copy would go on driving the original's caption and list.
    map.Remap(_captionText);
    map.Remap(_template);
    map.Remap(_itemText);
    // An open list belongs to the original.
    _items.clear();
    _blocker.Reset();
    _expanded = false;
}

}  // namespace platform
