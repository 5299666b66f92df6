/*
 * Produces the readable object paths and type names that the lookup templates put in their error
 * reports.
 */
#include "platform/engine/object/Bind.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace bind_detail {

std::string DescribeRoot(const GameObject& root) {
    std::string path = root.GetName();
    // Walks up to the topmost parent, prepending each name, as in "Canvas/Dialog/Panel".
    for (const GameObject* parent = root.GetParent(); parent; parent = parent->GetParent()) {
        path = parent->GetName() + "/" + path;
    }
    return path;
}

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence free as the deleter; if it fails, the raw
    // type name is used.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    std::string text = status == 0 && name ? name.get() : type.name();
    // "platform::Button" reads as "Button".
    if (const size_t colon = text.rfind("::"); colon != std::string::npos) text = text.substr(colon + 2);
    return text;
}

}  // namespace bind_detail

}  // namespace platform
