/*
 * Shows and hides a panel by switching its object; closing goes through the virtual ShowUI, so an
 * override of that also runs on close.
 */
#include "ui/helpers/UIBase.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

std::string UIBase::GetName() const {
    return GetGameObject().GetName();
}

void UIBase::ShowUI(bool isShow) {
    GetGameObject().SetActive(isShow);
    if (isShow) TeskUui::ClearUiFocus(GetEngine());
}

void UIBase::OnClose() {
    ShowUI(false);
}
