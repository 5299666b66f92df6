/*
 * Walks template reference paths from the object that holds them, and reports those that fail when
 * the engine has strict templates.
 */
#include "platform/ui/UiRefs.h"

#include <string>

#include "platform/engine/core/Engine.h"

namespace platform {

GameObject* UiRefs::Resolve(GameObject& from, std::string_view path) {
    GameObject* current = &from;
    while (!path.empty()) {
        // A root has no parent, so this can be nullptr.
        if (path == "..") return current->GetParent();
        if (path.starts_with("../")) {
            current = current->GetParent();
            if (!current) return nullptr;
            // For "../Group" the walk is now at the parent, with "Group" left to find below it.
            path.remove_prefix(3);
            continue;
        }
        if (path.starts_with("./")) {
            path.remove_prefix(2);
            continue;
        }
        // Only leading steps are handled here; the rest goes to Find in one piece.
        return current->Find(path);
    }
    return current;
}

void UiRefs::ReportUnresolved(GameObject& from, std::string_view path, bool objectFound) {
    Engine& engine = from.GetEngine();
    if (!engine.IsStrictTemplates()) return;
    std::string where = from.GetName();
    // Parents are put in front one by one, giving a path from the root.
    for (const GameObject* parent = from.GetParent(); parent; parent = parent->GetParent())
        where = parent->GetName() + "/" + where;
    engine.ReportError(where + ": the reference \"" + std::string(path) + "\" " +
                       (objectFound ? "names an object without the expected component" : "does not resolve"));
}

}  // namespace platform
