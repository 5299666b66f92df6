#pragma once

#include "client/ads/AdPresenter.h"

namespace platform {
class Engine;
}  // namespace platform

// Puts simulated advertisements on the current scene's canvas as an
// AdOverlay, above everything the scene shows.
class AdOverlayPresenter : public IAdPresenter {
public:
    explicit AdOverlayPresenter(platform::Engine& engine) : _engine(&engine) {}
    bool Present(const AdPresentation& ad, ClosedCallback onClosed) override;

private:
    platform::Engine* _engine;
};
