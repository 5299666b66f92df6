/*
 * Shows and hides a dialog through its tracked root object, which derived classes can set; without
 * one, Show does nothing and IsShown is false.
 */
#include "ui/helpers/DlgBase.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void DlgBase::Show(bool isShow) {
    GameObject* object = _gobj.Get();
    if (!object) return;
    object->SetActive(isShow);
    if (isShow) TeskUui::ClearUiFocus(object->GetEngine());
}

void DlgBase::OnClose() {
    // Goes through the virtual Show, so an override also handles closing.
    Show(false);
}

bool DlgBase::IsShown() const {
    const GameObject* object = _gobj.Get();
    return object && object->IsActiveSelf();
}
