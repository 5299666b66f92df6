#include "platform/ui/UiRefs.h"

namespace platform {

GameObject* UiRefs::Resolve(GameObject& from, std::string_view path) {
    GameObject* current = &from;
    while (!path.empty()) {
        if (path == "..") return current->GetParent();
        if (path.starts_with("../")) {
            current = current->GetParent();
            if (!current) return nullptr;
            path.remove_prefix(3);
            continue;
        }
        if (path.starts_with("./")) {
            path.remove_prefix(2);
            continue;
        }
        return current->Find(path);
    }
    return current;
}

}  // namespace platform
