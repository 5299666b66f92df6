/*
 * Runs the in-match chat panel: typed text is reduced to one line and passed to onSend, and
 * messages are added as line objects below the older ones. Send does not add the line itself, so
 * showing it is up to the owner. Every added line triggers a new layout, whose resulting area
 * height then decides how many old lines are dropped. The chat switch gates typing, sending and
 * lines from members, but not AddChatMsg.
 */
#include "play/panels/ChatPanel.h"

#include <algorithm>

#include "framework/encoding/TeskUtf8.h"
#include "framework/lang/TeskLang.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"
#include "play/panels/PanelBind.h"

using namespace platform;

void ChatPanel::Init(GameObject& canvas, std::string_view path) {
    GameObject* panel = BindObject(canvas, path);
    if (!panel) return;
    _gobj = panel;
    GameObject* area = BindObject(*panel, "Content/ScrollView/Viewport/Content/ChatMsgArea");
    if (area) {
        _msgAreaRectTf = area->GetComponent<RectTransform>();
        if (Transform* parent = area->GetTransform().GetParent())
            _contentRectTf = parent->GetGameObject().GetComponent<RectTransform>();
        // Whatever the template left in the area is not a chat line.
        Transform& areaTf = area->GetTransform();
        for (size_t i = 0; i < areaTf.GetChildCount(); ++i) areaTf.GetChild(i).GetGameObject().Destroy();
    }
    _chatInput = Bind<InputField>(*panel, "Content/InputLine/Input");
    if (InputField* input = _chatInput.Get()) {
        if (GameObject* placeholder = input->GetGameObject().Find("Placeholder")) {
            if (auto* text = placeholder->GetComponent<Text>())
                text->SetText(TeskLang::Translate("SID_CHAT"));
        }
        // Submitting the field and tapping the button share Send, so both obey the same checks.
        input->OnSubmit().Add([this](const std::string&) { Send(); });
    }
    _sendBt = PanelBind::Button(
        *panel, "Content/InputLine/SendBt", [this] { Send(); }, "SID_SEND");
    // Applies the current switch to the controls just bound; an earlier SetTurnOn could not reach
    // them.
    SetTurnOn(_isTurnOn);
}

void ChatPanel::Show(bool isShow) {
    if (GameObject* panel = _gobj.Get()) panel->SetActive(isShow);
}

// Skips leading line breaks and returns the first stretch that is not empty: "\r\nhi\nyou" gives
// "hi", and text made only of breaks gives "".
std::string ChatPanel::FirstLine(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        const size_t stop = end == std::string::npos ? text.size() : end;
        if (stop > start) return text.substr(start, stop - start);
        start = stop + 1;
    }
    return "";
}

void ChatPanel::Send() {
    InputField* input = _chatInput.Get();
    if (!_isTurnOn || !input) return;
    const std::string text = input->GetText();
    // Cleared even when no line is left to send, so input of bare line breaks does not linger.
    // While chat is off the method has already returned and the text stays.
    input->SetText("");
    const std::string line = FirstLine(text);
    if (!line.empty() && onSend) onSend(line);
}

std::string ChatPanel::AdjustNameLength(const std::string& name) {
    // Counted in code points rather than bytes, so a multi-byte character, such as a Thai letter,
    // is not split.
    return TeskUtf8::CutCodePoints(name, NAME_LENGTH);
}

void ChatPanel::AddChatMsg(const std::string& msgTxt) {
    GameObject* panel = _gobj.Get();
    RectTransform* area = _msgAreaRectTf.Get();
    if (!panel || !area) return;
    GameObject* line = panel->GetEngine().InstantiatePath(LINE_TEMPLATE, &area->GetGameObject());
    if (!line) return;
    if (auto* text = line->GetComponent<Text>()) text->SetText(msgTxt);
    _lines.push_back(line);
    // The area's height is stale until this runs, and the loop below compares that height.
    LayoutLines();
    // The newest line always stays, however tall it is.
    RectTransform* content = _contentRectTf.Get();
    // With a content height of 100 and lines of 40, the third line makes 120, so the oldest goes
    // and 80 remains. An exact fit also drops a line. Without a content rectangle nothing is
    // dropped.
    while (content && _lines.size() > 1 && area->GetSizeDelta().y >= content->GetRect().height) {
        if (GameObject* oldest = _lines.front().Get()) {
            oldest->SetActive(false);
            oldest->Destroy();
        }
        // Erased even if its object is already gone, so each pass shortens the list and the loop
        // ends.
        _lines.erase(_lines.begin());
        LayoutLines();
    }
}

void ChatPanel::AddChatMsgFromCha(const std::string& name, const std::string& msgTxt) {
    // Lines from members are dropped, not stored, while chat is off; turning it on later does not
    // bring them back.
    if (!_isTurnOn) return;
    AddChatMsg(AdjustNameLength(name) + ":" + msgTxt);
}

void ChatPanel::SetTurnOn(bool isTurnOn) {
    _isTurnOn = isTurnOn;
    if (InputField* input = _chatInput.Get()) input->SetInteractable(isTurnOn);
    if (Button* send = _sendBt.Get()) send->SetInteractable(isTurnOn);
}

std::vector<std::string> ChatPanel::GetLines() const {
    std::vector<std::string> texts;
    for (const auto& ref : _lines) {
        // Lines whose object no longer exists are left out, so the result can be shorter than
        // _lines.
        if (GameObject* line = ref.Get()) {
            if (auto* text = line->GetComponent<Text>()) texts.push_back(text->GetText());
        }
    }
    return texts;
}

// Lines from the top of the area down; the area, anchored at the bottom of
// the scroll content, is as tall as its lines, so the newest is at the bottom.
void ChatPanel::LayoutLines() {
    RectTransform* area = _msgAreaRectTf.Get();
    if (!area) return;
    float y = 0.0f;
    for (const auto& ref : _lines) {
        GameObject* line = ref.Get();
        if (!line) continue;
        auto* rect = line->GetComponent<RectTransform>();
        if (!rect) continue;
        float height = rect->GetSizeDelta().y;
        // Long text makes its line taller than the template, while short text keeps the height the
        // line already has.
        if (auto* text = line->GetComponent<Text>()) height = std::max(height, text->GetPreferredHeight());
        rect->SetSizeDelta({rect->GetSizeDelta().x, height});
        // Offsets run downwards as negative y: lines of 20 and 35 sit at 0 and -20, and the area
        // becomes 55 tall.
        rect->SetAnchoredPosition({rect->GetAnchoredPosition().x, -y});
        y += height;
    }
    area->SetSizeDelta({area->GetSizeDelta().x, y});
}
