#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/resource/AudioClip.h"
#include "platform/engine/resource/Font.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/resource/TextAsset.h"
#include "platform/engine/resource/Texture.h"

namespace platform {

class PlatformBackend;

// Loads packaged resources by path below the resources root, without the file
// extension ("Audio/SFX_Button_Click", "UI/PopupOk"): each kind tries its own
// extensions in order. Paths must stay inside the root: absolute paths, ".."
// segments and backslashes are refused. Nothing is cached here (see
// TeskResource for the cache); a missing or undecodable file gives nullptr.
class ResourceLoader {
public:
    using ErrorReporter = std::function<void(std::string_view)>;

    ResourceLoader(PlatformBackend& backend, std::filesystem::path root, ErrorReporter reportError);

    const std::filesystem::path& GetRoot() const { return _root; }

    std::shared_ptr<TextAsset> LoadText(std::string_view path) const;
    std::shared_ptr<Texture> LoadTexture(std::string_view path) const;
    std::shared_ptr<AudioClip> LoadAudioClip(std::string_view path) const;
    std::shared_ptr<Font> LoadFont(std::string_view path) const;
    // A template whose file is not valid JSON is reported and gives nullptr.
    std::shared_ptr<Template> LoadTemplate(std::string_view path) const;

    // Load by asset type: TextAsset, Texture, AudioClip, Font or Template.
    template <typename T>
    std::shared_ptr<T> Load(std::string_view path) const;

    static bool IsSafePath(std::string_view path);
    // The file for `path` with the first of `extensions` that exists ("" is
    // the path as given).
    std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                 std::span<const std::string_view> extensions) const;

private:
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view path,
                                                  std::span<const std::string_view> extensions) const;

    PlatformBackend* _backend;
    std::filesystem::path _root;
    ErrorReporter _reportError;
};

template <>
inline std::shared_ptr<TextAsset> ResourceLoader::Load<TextAsset>(std::string_view path) const {
    return LoadText(path);
}
template <>
inline std::shared_ptr<Texture> ResourceLoader::Load<Texture>(std::string_view path) const {
    return LoadTexture(path);
}
template <>
inline std::shared_ptr<AudioClip> ResourceLoader::Load<AudioClip>(std::string_view path) const {
    return LoadAudioClip(path);
}
template <>
inline std::shared_ptr<Font> ResourceLoader::Load<Font>(std::string_view path) const {
    return LoadFont(path);
}
template <>
inline std::shared_ptr<Template> ResourceLoader::Load<Template>(std::string_view path) const {
    return LoadTemplate(path);
}

}  // namespace platform
