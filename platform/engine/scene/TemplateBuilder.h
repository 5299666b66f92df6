#pragma once

#include <string>
#include <string_view>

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
//   "components": [{"type": registered type name, "enabled": bool,
//                  "style": name in the style sheet, ... properties read by
//                  the component}]; an entry whose type the object already
//                  has (from its template) changes that component instead
//                  of adding a second one
//   "children":   [nodes]
//   "overrides":  {"relative/path": node members}: changes a descendant
//                 built so far (most often one from the template), with the
//                 same members as a node ("name" renames it); applied after
//                 the children
// Parsed templates come from the engine's cache. Problems (an unknown type,
// a node that is not an object, a missing or circular template, an
// override path that does not resolve) are reported and skipped; the rest
// is built. In strict mode (Engine::IsStrictTemplates) an unknown key and a
// malformed value are reported too, each with the file, the node path and
// the key.
class TemplateBuilder {
public:
    explicit TemplateBuilder(Engine& engine) : _engine(&engine) {}

    // Builds `node` under `parent` (nullptr: a root of the active scene).
    // `file` names where the node comes from in the reports. The caller wakes
    // the tree up afterwards.
    GameObject* Build(const JsonNode& node, GameObject* parent, std::string_view file = {});

private:
    static constexpr int kMaxDepth = 64;

    GameObject* BuildNode(const JsonNode& node, GameObject* parent, const std::string& file,
                          const std::string& path, int depth);
    void ApplyNode(GameObject& object, const JsonNode& node, const std::string& file, const std::string& path,
                   int depth);
    void ApplyComponents(GameObject& object, const JsonNode& components, const std::string& file,
                         const std::string& path);
    void ApplyOverrides(GameObject& object, const JsonNode& overrides, const std::string& file,
                        const std::string& path, int depth);

    Engine* _engine;
};

}  // namespace platform
