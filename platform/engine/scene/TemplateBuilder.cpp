/*
 * Turns JSON template nodes into object trees by recursion. BuildNode obtains the object, either
 * from the node's template or newly created, and ApplyNode then lays the node's own members over
 * it: transform, components, children, overrides and finally the active flag. Since a template is
 * built completely before the including node is applied, its values act as defaults. File, node
 * path and depth travel down with the calls, the first two for messages and the last to stop
 * endless nesting.
 */
#include "platform/engine/scene/TemplateBuilder.h"

#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/resource/StyleSheet.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/TemplateAudit.h"

namespace platform {

namespace {

// The members the builder handles itself. ApplyNode allows them up front, so that strict mode does
// not report them as unknown; a new node member belongs in this list as well.
constexpr const char* kNodeKeys[] = {"name",     "template", "active",     "tag",      "position",
                                     "rotation", "scale",    "components", "children", "overrides"};

// "Dialog" and "OkBt" give "Dialog/OkBt"; an empty path gives just "OkBt", without a leading
// slash.
std::string JoinPath(const std::string& path, const std::string& name) {
    return path.empty() ? name : path + "/" + name;
}

}  // namespace

GameObject* TemplateBuilder::Build(const JsonNode& node, GameObject* parent, std::string_view file) {
    // The name is read only from an object; BuildNode reports any other kind of node.
    const std::string name = node.is_object() ? TemplateProps::GetString(node, "name") : std::string();
    return BuildNode(node, parent, std::string(file), name, 0);
}

GameObject* TemplateBuilder::BuildNode(const JsonNode& node, GameObject* parent, const std::string& file,
                                       const std::string& path, int depth) {
    if (!node.is_object()) {
        _engine->ReportError((file.empty() ? std::string() : file + ": ") +
                             (path.empty() ? "" : path + ": ") + "template node is not an object");
        return nullptr;
    }
    // Depth grows with each template inclusion, child and override, so this also ends a template
    // that includes itself. Depth 64 is still built and 65 is refused; if the refused node was a
    // template, the level above falls back to a new object.
    if (depth > kMaxDepth) {
        _engine->ReportError(file + ": templates nest too deeply (a template includes itself?)");
        return nullptr;
    }
    GameObject* object = nullptr;
    if (const JsonNode* base = TeskJson::Find(node, "template"); base && base->is_string()) {
        const std::string basePath = base->get<std::string>();
        const auto tpl = _engine->GetTemplateCache().Get(basePath);
        if (!tpl) {
            _engine->ReportError(file + ": " + (path.empty() ? "(root)" : path) + ": missing template " +
                                 basePath);
        } else {
            // The template's nodes are reported under its own file and root name, not under those
            // of the including node.
            object = BuildNode(tpl->GetRoot(), parent, basePath,
                               TemplateProps::GetString(tpl->GetRoot(), "name"), depth + 1);
        }
    }
    // Also reached when the template is missing or could not be built, so that the node's own
    // members still get an object.
    if (!object)
        object = &_engine->CreateObject(TemplateProps::GetString(node, "name", "GameObject"), parent);
    ApplyNode(*object, node, file, path, depth);
    return object;
}

void TemplateBuilder::ApplyNode(GameObject& object, const JsonNode& node, const std::string& file,
                                const std::string& path, int depth) {
    TemplateAudit audit(*_engine, node, file, path, "");
    for (const char* key : kNodeKeys) audit.Allow(key);
    // BuildNode passes over a template value that is not a string; it is reported here because the
    // audit of this node exists only now.
    if (const JsonNode* base = TeskJson::Find(node, "template"); base && !base->is_string()) {
        TemplateAudit::NoteMalformed(node, "template", "a resource path");
    }
    if (const JsonNode* name = TeskJson::Find(node, "name")) {
        if (name->is_string()) {
            object.SetName(name->get<std::string>());
        } else {
            TemplateAudit::NoteMalformed(node, "name", "a string");
        }
    }
    if (const JsonNode* tag = TeskJson::Find(node, "tag")) {
        if (tag->is_string()) {
            object.SetTag(tag->get<std::string>());
        } else {
            TemplateAudit::NoteMalformed(node, "tag", "a string");
        }
    }
    Transform& tf = object.GetTransform();
    // The current value is the fallback, so a node without "position" keeps what its template set.
    tf.SetLocalPosition(TemplateProps::GetVector3(node, "position", tf.GetLocalPosition()));
    // Without the key the rotation is left alone instead of being written back from its Euler
    // angles.
    if (TeskJson::Find(node, "rotation")) {
        tf.SetLocalEulerAngles(TemplateProps::GetVector3(node, "rotation", tf.GetLocalEulerAngles()));
    }
    tf.SetLocalScale(TemplateProps::GetVector3(node, "scale", tf.GetLocalScale()));

    if (const JsonNode* components = TeskJson::Find(node, "components")) {
        if (components->is_array()) {
            ApplyComponents(object, *components, file, path);
        } else {
            TemplateAudit::NoteMalformed(node, "components", "an array");
        }
    }
    if (const JsonNode* children = TeskJson::Find(node, "children")) {
        if (children->is_array()) {
            for (const JsonNode& child : *children) {
                const std::string name =
                    child.is_object() ? TemplateProps::GetString(child, "name", "GameObject") : std::string();
                // This creates a further object even if the template already has a child of that
                // name; changing the existing one takes an override.
                BuildNode(child, &object, file, JoinPath(path, name), depth + 1);
            }
        } else {
            TemplateAudit::NoteMalformed(node, "children", "an array");
        }
    }
    // Runs after the children so that paths can reach them as well as the template's objects.
    if (const JsonNode* overrides = TeskJson::Find(node, "overrides")) {
        if (overrides->is_object()) {
            ApplyOverrides(object, *overrides, file, path, depth);
        } else {
            TemplateAudit::NoteMalformed(node, "overrides", "an object of relative paths");
        }
    }
    // The fallback is the object's own flag, so an object its template made inactive stays so
    // unless this node says otherwise.
    object.SetActive(TemplateProps::GetBool(node, "active", object.IsActiveSelf()));
    audit.Finish();
}

void TemplateBuilder::ApplyComponents(GameObject& object, const JsonNode& components, const std::string& file,
                                      const std::string& path) {
    const ComponentRegistry& registry = _engine->GetComponentRegistry();
    // Components from the template or an earlier pass are changed in place;
    // the entries of this list add theirs (an object may hold two sources).
    const size_t inherited = object.GetComponentCount();
    for (const JsonNode& given : components) {
        const std::string type = TemplateProps::GetString(given, "type");
        std::string missingStyle;
        // The audit below must watch this resolved entry, not given: reads are matched by address,
        // and this is the object the component gets.
        const JsonNode entry = _engine->GetStyles().Resolve(given, missingStyle);
        TemplateAudit audit(*_engine, entry, file, path, type.empty() ? "component" : type);
        audit.Allow("type");
        audit.Allow("style");
        audit.Allow("enabled");
        if (!missingStyle.empty()) TemplateAudit::NoteUnresolved("style", missingStyle);
        Component* component = registry.FindExisting(type, object, inherited);
        if (!component) component = registry.Create(type, object);
        if (!component) {
            // Goes straight to ReportError, so it appears outside strict mode too; the audit only
            // supplies the location.
            _engine->ReportError(audit.Where() + ": unknown component type \"" + type + "\" in " +
                                 object.GetName());
            continue;
        }
        try {
            component->ApplyProperties(entry);
        } catch (const std::exception& failure) {
            // One failing component does not stop the build: it stays on the object, its enabled
            // flag is still applied, and the loop goes on.
            _engine->ReportError("bad properties of " + type + " in " + object.GetName() + ": " +
                                 failure.what());
        }
        component->SetEnabled(TemplateProps::GetBool(entry, "enabled", component->IsEnabled()));
        audit.Finish();
    }
}

void TemplateBuilder::ApplyOverrides(GameObject& object, const JsonNode& overrides, const std::string& file,
                                     const std::string& path, int depth) {
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        // Looked up entry by entry, so if an earlier override renamed an object, later paths have
        // to use the new name.
        GameObject* target = object.Find(it.key());
        if (!target) {
            _engine->ReportError(file + ": " + (path.empty() ? "(root)" : path) + ": override \"" + it.key() +
                                 "\" does not resolve below " + object.GetName());
            continue;
        }
        if (!it.value().is_object()) {
            // NoteMalformed ignores a node that is not the current audit's entry, and the audit
            // active here watches the enclosing node. This short-lived one makes overrides the
            // entry; Finish is not called on it, so the paths are not taken for unknown keys.
            TemplateAudit audit(*_engine, overrides, file, path, "");
            TemplateAudit::NoteMalformed(overrides, it.key(), "an object of node members");
            continue;
        }
        // The target already exists, and a template can only be built before the members of its
        // node are applied.
        if (TeskJson::Find(it.value(), "template")) {
            _engine->ReportError(file + ": " + JoinPath(path, it.key()) +
                                 ": an override cannot change the template of an object");
            continue;
        }
        ApplyNode(*target, it.value(), file, JoinPath(path, it.key()), depth + 1);
    }
}

}  // namespace platform
