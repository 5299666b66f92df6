#pragma once

#include <functional>
#include <memory>

namespace platform {
class GameObject;
class PanelStack;
}  // namespace platform

// A play panel that opens over the board (settings, the proposal and the
// profile dialogs). It sits on the canvas's PanelStack when the canvas has
// one, so that the back key (Escape) closes the top panel the way its own
// close button does; without a stack it is simply shown and hidden.
class PlayPanelStack {
public:
    // The PanelStack of the nearest parent that holds one; nullptr when none.
    static platform::PanelStack* Find(platform::GameObject& panel);

    // Shows `panel`. When back closes it, `onBackClose` runs: the panel's
    // own close (which calls Hide).
    void Open(platform::GameObject& panel, std::function<void()> onBackClose);
    // Hides `panel` and takes it (and anything above it) off the stack
    // without running its back action.
    void Hide(platform::GameObject& panel);
    // A dialog's Show(isShow): hides `panel`, or opens it and clears the UI
    // focus. Returns whether the panel was opened (false without a panel).
    bool Show(platform::GameObject* panel, bool isShow, std::function<void()> onBackClose);

private:
    // Set while Hide pops the panel: the stack's close notice is then ours.
    std::shared_ptr<bool> _isHiding = std::make_shared<bool>(false);
};
