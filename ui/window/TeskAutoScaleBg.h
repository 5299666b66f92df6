#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Camera;
}  // namespace platform
class ScreenChangeNotifier;
namespace platform {
class Transform;
}  // namespace platform

// Keeps a background quad covering the main camera's view: at start and on
// every resize of the screen notifier (one is made when there is none) it
// scales the quad to the camera's frustum at the quad's distance, keeping
// the quad's own aspect (its scale x / scale y at start).
class TeskAutoScaleBg : public platform::Component {
public:
    static constexpr float kDefaultAspectRatio = 1.777f;

    void ScaleToCamera();
    // With h the frustum height of `camera` at `distance`: when the quad's
    // aspect is narrower than the camera's, the scale becomes (h × camera
    // aspect, h × camera aspect / aspectRatio), otherwise (h × aspectRatio, h);
    // z stays.
    static void ScaleToFrustum(const platform::Camera& camera, platform::Transform& tf, float distance,
                               float aspectRatio);

    float GetAspectRatio() const { return _aspectRatio; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    platform::ObjectRef<ScreenChangeNotifier> _scrChgNoti;
    float _aspectRatio = kDefaultAspectRatio;
    platform::EngineEvent<>::Id _resizeId = 0;
};
