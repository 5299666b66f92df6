#pragma once

#include <memory>

#include "platform/engine/core/Engine.h"
#include "platform/headless/HeadlessBackend.h"

namespace platform {

// A headless backend with its engine, stepped by hand.
class HeadlessEngine {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit HeadlessEngine(HeadlessOptions options = {});
    ~HeadlessEngine();

    HeadlessBackend& GetBackend() { return *_backend; }
    Engine& GetEngine() { return *_engine; }

    // Lets `seconds` pass on the clock, then runs one frame.
    void Step(float seconds = kFrameSeconds);
    void StepFrames(int frames, float seconds = kFrameSeconds);
    // Runs frames of `frameSeconds` until at least `seconds` have passed.
    void StepFor(float seconds, float frameSeconds = kFrameSeconds);

private:
    std::unique_ptr<HeadlessBackend> _backend;
    std::unique_ptr<Engine> _engine;
};

}  // namespace platform
