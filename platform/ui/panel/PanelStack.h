#pragma once

#include <functional>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class GameObject;

// The panels of a scene that open over each other (home, then the store,
// then an item's details) with back navigation: Escape, which is also the
// Android back key, or a panel's back button closes the top panel and shows
// the one below again. With no panel open, back runs the scene's root action
// (the exit question). Showing a panel clears the UI focus.
//
// A panel may keep itself open on back (a dialog that asks first): its
// onBack returns true when it has handled the key itself.
class PanelStack : public Component {
public:
    struct Options {
        // Hide the panel below while this one is open.
        bool hideBelow = true;
        // Back on this panel: true when handled (the panel stays).
        std::function<bool()> onBack;
        // After the panel was closed by Pop or Back.
        std::function<void()> onClosed;
    };

    // Shows `panel` on top. A panel already in the stack is brought back to
    // the top (the panels above it close).
    void Push(GameObject& panel, Options options);
    void Push(GameObject& panel) { Push(panel, Options{}); }
    // Closes the top panel; false when there is none.
    bool Pop();
    // Closes panels until `panel` is on top; false when it is not open.
    bool PopTo(const GameObject& panel);
    // What the back key does (see above); false when nothing handled it.
    bool Back();
    void Clear();

    GameObject* GetTop() const;
    size_t GetDepth() const;
    bool Contains(const GameObject& panel) const;
    // Runs on back with no panel open.
    void SetRootBack(std::function<void()> action) { _rootBack = std::move(action); }
    // Whether Escape calls Back (on by default; off while a scene handles the
    // key itself).
    void SetHandlesBackKey(bool handles) { _handlesBackKey = handles; }

protected:
    void Update() override;

private:
    struct Entry {
        ObjectRef<GameObject> panel;
        Options options;
    };

    void Prune();
    void ShowTop();
    void ClearFocus();

    std::vector<Entry> _stack;
    std::function<void()> _rootBack;
    bool _handlesBackKey = true;
};

}  // namespace platform
