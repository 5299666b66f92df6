/*
 * Runs the report panel: a type choice, a free text and the send and close buttons. Init binds the
 * controls and leaves the panel hidden with Bug selected. SelectType keeps the stored type and the
 * button colours together, while sending and closing are passed on to the owner's callbacks, which
 * read the type and text through the getters.
 */
#include "ui/report/ReportUI.h"

#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

namespace {

constexpr const char* kBugBt = "Dialog/ContentPanel/TypeRow/BugBt";
constexpr const char* kProblemBt = "Dialog/ContentPanel/TypeRow/ProblemBt";
constexpr Color kOn{0.85f, 0.62f, 0.2f, 1.0f};
constexpr Color kOff{0.35f, 0.24f, 0.13f, 1.0f};

}  // namespace

// The button handlers capture a bare this, so the ReportUI must stay alive and at the same address
// for as long as the buttons can be pressed.
void ReportUI::Init(GameObject& root, std::function<void()> onSend) {
    _root = &root;
    _onSend = std::move(onSend);
    Transform& tf = root.GetTransform();
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_REPORT");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    TeskUui::InitButton(
        tf, kBugBt, [this] { SelectType(ReportType::Bug); }, "SID_BUG");
    TeskUui::InitButton(
        tf, kProblemBt, [this] { SelectType(ReportType::Problem); }, "SID_PROBLEM");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/SendBt", [this] { OnSend(); }, "SID_SEND");
    _input = Bind<InputField>(root, "Dialog/ContentPanel/DetailInput");
    // The placeholder is optional; it shows the description and the note with a blank line between
    // them.
    if (Text* placeholder = BindOptional<Text>(root, "Dialog/ContentPanel/DetailInput/Placeholder"))
        placeholder->SetText(TeskText::Format("{0}\n\n{1}", TeskLang::Translate("SID_REPORT_DESC"),
                                              TeskLang::Translate("SID_REPORT_NOTE")));
    // Needs _root, set above; without it only the type would be stored and the buttons left
    // uncoloured.
    SelectType(ReportType::Bug);
    root.SetActive(false);
}

void ReportUI::SelectType(ReportType type) {
    _type = type;
    GameObject* root = _root.Get();
    if (!root) return;
    // Exactly one button is lit for Bug or Problem; None turns both off.
    if (Image* image = BindOptional<Image>(*root, kBugBt))
        image->SetColor(type == ReportType::Bug ? kOn : kOff);
    if (Image* image = BindOptional<Image>(*root, kProblemBt))
        image->SetColor(type == ReportType::Problem ? kOn : kOff);
}

std::string ReportUI::GetReportDetail() const {
    const InputField* input = _input.Get();
    return input ? input->GetText() : std::string();
}

void ReportUI::OnSend() {
    // Only the length is checked, so a text of spaces is still sent.
    if (GetReportDetail().empty()) return;
    if (_onSend) _onSend();
}

void ReportUI::OnClose() {
    SelectType(ReportType::Bug);
    if (InputField* input = _input.Get()) input->SetTextWithoutNotify("");
    // Hiding the panel is left to this callback; here only the type and text are reset.
    if (_onClose) _onClose();
}
