/*
 * Owns a backend and its engine and drives them frame by frame. Time moves only through Step,
 * which the other stepping methods repeat.
 */
#include "platform/headless/HeadlessEngine.h"

namespace platform {

// The engine takes a reference to the backend, so the backend must be built first; the member
// order ensures this.
HeadlessEngine::HeadlessEngine(HeadlessOptions options)
    : _backend(std::make_unique<HeadlessBackend>(std::move(options))),
      _engine(std::make_unique<Engine>(*_backend)) {}

HeadlessEngine::~HeadlessEngine() {
    // The engine's objects use the backend until they are gone.
    _engine.reset();
    _backend.reset();
}

void HeadlessEngine::Step(float seconds) {
    // The clock moves first, so the frame already sees the new time.
    _backend->AdvanceTime(seconds);
    _engine->Step();
}

void HeadlessEngine::StepFrames(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) Step(seconds);
}

void HeadlessEngine::StepFor(float seconds, float frameSeconds) {
    // A zero or negative step would never reach the end time.
    if (frameSeconds <= 0.0f) frameSeconds = kFrameSeconds;
    // Whole frames only: 0.1 seconds in steps of 0.04 runs 3 frames. The small tolerance below
    // avoids an extra frame when rounding leaves the clock just short.
    const double end = _backend->GetSystem().GetRealtime() + seconds;
    while (_backend->GetSystem().GetRealtime() < end - 1e-9) Step(frameSeconds);
}

}  // namespace platform
