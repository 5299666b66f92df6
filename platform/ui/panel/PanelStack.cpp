/*
 * Keeps a stack of panels in which the last one is active and is the first to get the back key.
 * Closing a panel hides it, runs its onClosed and shows the one beneath. Panels can be destroyed
 * while stacked, so changes to the stack start by pruning it, and the const queries for top and
 * depth skip dead entries.
 */
#include "platform/ui/panel/PanelStack.h"

#include <algorithm>

#include "platform/engine/core/Engine.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/event/EventSystem.h"

namespace platform {

void PanelStack::Prune() {
    std::erase_if(_stack,
                  [](const Entry& entry) { return !entry.panel.Get() || entry.panel->IsDestroyed(); });
}

void PanelStack::ClearFocus() {
    if (EventSystem* events = EventSystem::Find(GetEngine())) events->ClearSelection();
}

// Needs a pruned stack, as the top panel is used without a check.
void PanelStack::ShowTop() {
    if (_stack.empty()) return;
    _stack.back().panel->SetActive(true);
    ClearFocus();
}

void PanelStack::Push(GameObject& panel, Options options) {
    Prune();
    if (Contains(panel)) {
        // A panel already stacked keeps its entry and its first options; the panels above it are
        // closed instead.
        PopTo(panel);
        return;
    }
    if (!_stack.empty() && options.hideBelow) _stack.back().panel->SetActive(false);
    _stack.push_back({&panel, std::move(options)});
    ShowTop();
}

bool PanelStack::Pop() {
    Prune();
    if (_stack.empty()) return false;
    // The entry leaves the stack before onClosed runs, so the callback can push or pop on a
    // consistent stack. It may also destroy panels, hence the second prune.
    Entry top = std::move(_stack.back());
    _stack.pop_back();
    top.panel->SetActive(false);
    if (top.options.onClosed) top.options.onClosed();
    Prune();
    ShowTop();
    return true;
}

bool PanelStack::PopTo(const GameObject& panel) {
    Prune();
    if (!Contains(panel)) return false;
    while (!_stack.empty() && _stack.back().panel.Get() != &panel) Pop();
    ShowTop();
    return true;
}

bool PanelStack::Back() {
    Prune();
    if (_stack.empty()) {
        if (!_rootBack) return false;
        _rootBack();
        return true;
    }
    // A handler that returns true uses up the key press; otherwise the panel closes, even when it
    // is the last one.
    if (const auto& onBack = _stack.back().options.onBack; onBack && onBack()) return true;
    return Pop();
}

void PanelStack::Clear() {
    while (Pop()) {
    }
}

GameObject* PanelStack::GetTop() const {
    for (auto it = _stack.rbegin(); it != _stack.rend(); ++it) {
        if (GameObject* panel = it->panel.Get(); panel && !panel->IsDestroyed()) return panel;
    }
    return nullptr;
}

size_t PanelStack::GetDepth() const {
    return static_cast<size_t>(std::count_if(_stack.begin(), _stack.end(), [](const Entry& entry) {
        return entry.panel.Get() && !entry.panel->IsDestroyed();
    }));
}

bool PanelStack::Contains(const GameObject& panel) const {
    return std::any_of(_stack.begin(), _stack.end(),
                       [&panel](const Entry& entry) { return entry.panel.Get() == &panel; });
}

void PanelStack::Update() {
    if (_handlesBackKey && GetEngine().GetInput().GetKeyDown(KeyCode::Escape)) Back();
}

}  // namespace platform
