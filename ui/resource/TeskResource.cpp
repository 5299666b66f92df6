/*
 * Ties the static asset cache to the lifetime of one engine.
 */
#include "ui/resource/TeskResource.h"

using namespace platform;

void TeskResource::WatchEngine(Engine& engine) {
    // Keeps repeated calls from adding another shutdown handler.
    if (_watchedEngine == &engine) return;
    // GetAsset stores its asset after this call, so the clearing does not lose it.
    _assets.clear();
    _watchedEngine = &engine;
    engine.OnShutdown().Add([] {
        _assets.clear();
        _watchedEngine = nullptr;
    });
}
