#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/math/Color.h"
#include "platform/engine/resource/Texture.h"

namespace platform {

// Shader inputs of a model: textures, numbers and colours by property id.
// Ids come from PropertyToID, a pure function of the name, so every part of
// the program agrees on them without a shared table.
class Material {
public:
    static constexpr const char* kColor = "_Color";

    static int PropertyToID(std::string_view name);

    const std::string& GetShaderName() const { return _shaderName; }
    void SetShaderName(std::string name) { _shaderName = std::move(name); }

    void SetTexture(int id, std::shared_ptr<Texture> texture) { _textures[id] = std::move(texture); }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
        SetTexture(PropertyToID(name), std::move(texture));
    }
    // nullptr when the property holds no texture.
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(PropertyToID(name));
    }

    void SetFloat(int id, float value) { _floats[id] = value; }
    void SetFloat(std::string_view name, float value) { SetFloat(PropertyToID(name), value); }
    // 0 when the property holds no number.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    bool HasFloat(int id) const { return _floats.contains(id); }

    void SetColor(int id, const Color& color) { _colors[id] = color; }
    void SetColor(std::string_view name, const Color& color) { SetColor(PropertyToID(name), color); }
    // White when the property holds no colour.
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    // The main colour "_Color".
    Color GetColor() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }

private:
    std::string _shaderName = "Standard";
    std::unordered_map<int, std::shared_ptr<Texture>> _textures;
    std::unordered_map<int, float> _floats;
    std::unordered_map<int, Color> _colors;
};

}  // namespace platform
