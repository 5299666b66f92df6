/*
 * Turns property names into integer ids and looks values up by id, falling back to a default when
 * none is stored.
 */
#include "platform/engine/render/Material.h"

#include <cstdint>

namespace platform {

int Material::PropertyToID(std::string_view name) {
    // 32-bit FNV-1a.
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and ids
        // would differ between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    // Hashes above the int range come out as negative ids, so a negative id is not an error.
    return static_cast<int>(hash);
}

std::shared_ptr<Texture> Material::GetTexture(int id) const {
    const auto it = _textures.find(id);
    return it == _textures.end() ? nullptr : it->second;
}

float Material::GetFloat(int id) const {
    const auto it = _floats.find(id);
    return it == _floats.end() ? 0.0f : it->second;
}

Color Material::GetColor(int id) const {
    const auto it = _colors.find(id);
    return it == _colors.end() ? Color::White() : it->second;
}

}  // namespace platform
