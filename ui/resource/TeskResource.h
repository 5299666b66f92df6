#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/Asset.h"
#include "platform/engine/resource/ResourceLoader.h"

// Packaged assets by path, with an optional cache. A cached asset is kept
// under its path until Cleanup (every scene load) or until the engine goes;
// a failed load is never cached, so the next call tries again.
class TeskResource {
public:
    // T: TextAsset, Texture, AudioClip, Font or Template. nullptr when the
    // asset does not exist or is of another kind.
    template <typename T>
    static std::shared_ptr<T> GetAsset(const std::string& path, bool isCache) {
        if (isCache) {
            const auto it = _assets.find(path);
            if (it != _assets.end()) {
                if (auto typed = std::dynamic_pointer_cast<T>(it->second)) return typed;
            }
        }
        platform::Engine* engine = platform::Engine::TryCurrent();
        if (!engine) return nullptr;
        std::shared_ptr<T> asset = engine->GetResources().Load<T>(path);
        if (asset && isCache) {
            WatchEngine(*engine);
            _assets[path] = asset;
        }
        return asset;
    }

    static void Cleanup() { _assets.clear(); }
    static size_t GetCacheCount() { return _assets.size(); }

private:
    // Empties the cache when the engine that filled it shuts down.
    static void WatchEngine(platform::Engine& engine);

    static inline std::map<std::string, std::shared_ptr<platform::Asset>> _assets;
    static inline platform::Engine* _watchedEngine = nullptr;
};
