/*
 * Turns an extensionless resource path into a loaded asset in three steps: Resolve finds a file,
 * ReadBytes takes in its whole content, and the Load methods hand the bytes to a backend decoder
 * or the JSON parser. A path that is refused or matches no file gives nullptr without a report.
 * The error reporter is called only when a file was found but could not be opened or decoded, so
 * it must be callable.
 */
#include "platform/engine/resource/ResourceLoader.h"

#include <array>
#include <fstream>
#include <iterator>

#include "framework/json/TeskJson.h"
#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

namespace {

// Order is priority: "Data/Level" tries "Data/Level.json", then ".txt", then ".bytes", and the
// empty last entry tries the name as given.
constexpr std::array<std::string_view, 4> kTextExtensions{".json", ".txt", ".bytes", ""};
constexpr std::array<std::string_view, 4> kImageExtensions{".png", ".jpg", ".jpeg", ".svg"};
constexpr std::array<std::string_view, 3> kAudioExtensions{".ogg", ".wav", ".mp3"};
constexpr std::array<std::string_view, 2> kFontExtensions{".ttf", ".otf"};
constexpr std::array<std::string_view, 1> kTemplateExtensions{".json"};

}  // namespace

ResourceLoader::ResourceLoader(PlatformBackend& backend, std::filesystem::path root,
                               ErrorReporter reportError)
    : _backend(&backend), _root(std::move(root)), _reportError(std::move(reportError)) {}

// Accepts only non-empty segments joined by single slashes. Refusing ':' rules out drive prefixes
// such as "C:", and a null character is refused because it would end the name early in system
// calls.
bool ResourceLoader::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos || path.find(':') != std::string_view::npos) {
        return false;
    }
    size_t start = 0;
    // The bound includes size() so that a trailing slash is caught: for "UI/" the second pass
    // starts at 3, finds an empty segment and returns false. For "UI/A" the last end is 4, start
    // becomes 5 and the loop stops.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ResourceLoader::Resolve(
    std::string_view path, std::span<const std::string_view> extensions) const {
    if (!IsSafePath(path)) return std::nullopt;
    for (std::string_view extension : extensions) {
        std::filesystem::path candidate = _root / (std::string(path) + std::string(extension));
        // With an error code, a failed query does not throw for a file system error; it counts as
        // no match and the next extension is tried.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ResourceLoader::ReadBytes(
    std::string_view path, std::span<const std::string_view> extensions) const {
    const auto file = Resolve(path, extensions);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        _reportError("cannot read resource " + file->string());
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

std::shared_ptr<TextAsset> ResourceLoader::LoadText(std::string_view path) const {
    auto bytes = ReadBytes(path, kTextExtensions);
    if (!bytes) return nullptr;
    return std::make_shared<TextAsset>(std::string(path), std::string(bytes->begin(), bytes->end()));
}

std::shared_ptr<Texture> ResourceLoader::LoadTexture(std::string_view path) const {
    auto bytes = ReadBytes(path, kImageExtensions);
    if (!bytes) return nullptr;
    auto texture = _backend->Renderer().LoadTexture(std::string(path), *bytes);
    if (!texture) _reportError("not an image: " + std::string(path));
    return texture;
}

std::shared_ptr<AudioClip> ResourceLoader::LoadAudioClip(std::string_view path) const {
    auto bytes = ReadBytes(path, kAudioExtensions);
    if (!bytes) return nullptr;
    auto clip = _backend->Audio().LoadClip(std::string(path), *bytes);
    if (!clip) _reportError("not a sound: " + std::string(path));
    return clip;
}

std::shared_ptr<Font> ResourceLoader::LoadFont(std::string_view path) const {
    auto bytes = ReadBytes(path, kFontExtensions);
    if (!bytes) return nullptr;
    auto font = _backend->Text().LoadFont(std::string(path), *bytes);
    if (!font) _reportError("not a font: " + std::string(path));
    return font;
}

std::shared_ptr<Template> ResourceLoader::LoadTemplate(std::string_view path) const {
    auto bytes = ReadBytes(path, kTemplateExtensions);
    if (!bytes) return nullptr;
    auto root =
        TeskJson::TryParse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // Valid JSON with another root, such as an array, is refused here too, so a loaded template
    // has an object as its root.
    if (!root || !root->is_object()) {
        _reportError("template is not a JSON object: " + std::string(path));
        return nullptr;
    }
    return std::make_shared<Template>(std::string(path), std::move(*root));
}

}  // namespace platform
