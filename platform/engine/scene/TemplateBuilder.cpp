#include "platform/engine/scene/TemplateBuilder.h"

#include <string>

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/ComponentRegistry.h"

namespace platform {

GameObject* TemplateBuilder::Build(const JsonNode& node, GameObject* parent, int depth) {
    if (!node.is_object()) {
        _engine->ReportError("template node is not an object");
        return nullptr;
    }
    if (depth > kMaxDepth) {
        _engine->ReportError("templates nest too deeply (a template includes itself?)");
        return nullptr;
    }
    GameObject* object = nullptr;
    const std::string basePath = TemplateProps::GetString(node, "template");
    if (!basePath.empty()) {
        const auto base = _engine->GetResources().LoadTemplate(basePath);
        if (!base) {
            _engine->ReportError("missing template " + basePath);
        } else {
            object = Build(base->GetRoot(), parent, depth + 1);
        }
    }
    if (!object)
        object = &_engine->CreateObject(TemplateProps::GetString(node, "name", "GameObject"), parent);
    ApplyNode(*object, node, depth);
    return object;
}

void TemplateBuilder::ApplyNode(GameObject& object, const JsonNode& node, int depth) {
    if (const JsonNode* name = TeskJson::Find(node, "name"); name && name->is_string()) {
        object.SetName(name->get<std::string>());
    }
    if (const JsonNode* tag = TeskJson::Find(node, "tag"); tag && tag->is_string()) {
        object.SetTag(tag->get<std::string>());
    }
    Transform& tf = object.GetTransform();
    tf.SetLocalPosition(TemplateProps::GetVector3(node, "position", tf.GetLocalPosition()));
    if (TeskJson::Find(node, "rotation")) {
        tf.SetLocalEulerAngles(TemplateProps::GetVector3(node, "rotation", tf.GetLocalEulerAngles()));
    }
    tf.SetLocalScale(TemplateProps::GetVector3(node, "scale", tf.GetLocalScale()));

    if (const JsonNode* components = TeskJson::Find(node, "components");
        components && components->is_array()) {
        for (const JsonNode& entry : *components) {
            const std::string type = TemplateProps::GetString(entry, "type");
            Component* component = _engine->GetComponentRegistry().Create(type, object);
            if (!component) {
                _engine->ReportError("unknown component type \"" + type + "\" in " + object.GetName());
                continue;
            }
            try {
                component->ApplyProperties(entry);
            } catch (const std::exception& failure) {
                _engine->ReportError("bad properties of " + type + " in " + object.GetName() + ": " +
                                     failure.what());
            }
            component->SetEnabled(TemplateProps::GetBool(entry, "enabled", true));
        }
    }
    if (const JsonNode* children = TeskJson::Find(node, "children"); children && children->is_array()) {
        for (const JsonNode& child : *children) Build(child, &object, depth + 1);
    }
    object.SetActive(TemplateProps::GetBool(node, "active", object.IsActiveSelf()));
}

}  // namespace platform
