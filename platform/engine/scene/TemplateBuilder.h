#pragma once

#include "framework/json/TeskJsonFwd.h"

namespace platform {

class Engine;
class GameObject;

// Builds object trees from template nodes. A node is a JSON object:
//   "name":       string (default "GameObject")
//   "template":   resource path of another template to build first; this
//                 node's members then override and extend it
//   "active":     bool (default true)
//   "tag":        string
//   "position", "rotation" (Euler degrees), "scale": [x, y, z], local
//   "components": [{"type": registered type name, "enabled": bool, ...
//                  properties read by the component}]
//   "children":   [nodes]
// Problems (an unknown type, a node that is not an object, a missing or
// circular template) are reported and skipped; the rest is built.
class TemplateBuilder {
public:
    explicit TemplateBuilder(Engine& engine) : _engine(&engine) {}

    // Builds `node` under `parent` (nullptr: a root of the active scene).
    // The caller wakes the tree up afterwards.
    GameObject* Build(const JsonNode& node, GameObject* parent, int depth = 0);

private:
    static constexpr int kMaxDepth = 64;

    void ApplyNode(GameObject& object, const JsonNode& node, int depth);

    Engine* _engine;
};

}  // namespace platform
