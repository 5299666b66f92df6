#include "home/friends/AddRelationPopup.h"

#include "framework/lang/TeskLang.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/InputField.h"
#include "platform/ui/graphic/Text.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void AddRelationPopup::Init(OnAdd onAdd) {
    _onAdd = std::move(onAdd);
    Transform& tf = GetTransform();
    _input = TeskUui::InitInputField(tf, "Dialog/ContentPanel/NameInput", "SID_NAME");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/AddBt", [this] { OnAddClick(); }, "SID_ADD");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt", [this] { OnClose(); }, "");
    GetGameObject().SetActive(false);
}

void AddRelationPopup::Setup(Relation rel) {
    _rel = rel;
    TeskUui::InitText(GetTransform(), "Dialog/TitlePanel/Title/Text",
                      rel == Relation::Block ? "SID_BLOCK" : "SID_ADD_FRIEND");
    // The placeholder follows the language in use.
    TeskUui::InitInputField(GetTransform(), "Dialog/ContentPanel/NameInput", "SID_NAME");
}

void AddRelationPopup::ShowUI(bool isShow) {
    GetGameObject().SetActive(isShow);
}

bool AddRelationPopup::IsShown() const {
    return GetGameObject().IsActiveSelf();
}

void AddRelationPopup::OnAddClick() {
    InputField* input = _input.Get();
    const std::string name = input ? input->GetText() : std::string();
    if (input) input->SetTextWithoutNotify("");
    ShowUI(false);
    if (!name.empty() && _onAdd) _onAdd(_rel, name);
}

void AddRelationPopup::OnClose() {
    if (InputField* input = _input.Get()) input->SetTextWithoutNotify("");
    ShowUI(false);
}
