#pragma once

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
}  // namespace platform

// Base of the dialogs that wrap a part of a scene's canvas (`_gobj`), shown
// and hidden as a whole.
class DlgBase {
public:
    virtual ~DlgBase() = default;

    // Activates or deactivates the dialog; showing it clears the UI focus.
    virtual void Show(bool isShow);
    // Hides the dialog.
    virtual void OnClose();

    platform::GameObject* GetGameObject() const { return _gobj.Get(); }
    bool IsShown() const;

protected:
    platform::ObjectRef<platform::GameObject> _gobj;
};
