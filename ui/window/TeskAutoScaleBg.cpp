/*
 * Scales a background so that it fills the main camera's view without distortion. Start finds or
 * creates the resize notifier, subscribes to it, records the aspect and scales once; later resizes
 * scale again. ScaleToFrustum holds the arithmetic and needs no component.
 */
#include "ui/window/TeskAutoScaleBg.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/render/Camera.h"
#include "ui/window/ScreenChangeNotifier.h"
#include "ui/window/TeskCamera.h"

using namespace platform;

void TeskAutoScaleBg::Start() {
    ScreenChangeNotifier* notifier = ScreenChangeNotifier::Instance();
    if (!notifier) {
        Engine& engine = GetEngine();
        GameObject* canvas = engine.FindObject("Canvas");
        // A canvas from another scene is not used; the notifier is then created without a parent
        // canvas.
        if (canvas && &canvas->GetScene() != &engine.GetActiveScene()) canvas = nullptr;
        notifier = ScreenChangeNotifier::Create(engine, canvas);
    }
    _scrChgNoti = notifier;
    if (notifier) {
        ObjectRef<TeskAutoScaleBg> self(this);
        _resizeId = notifier->_onWindowResize.Add([self] {
            if (TeskAutoScaleBg* bg = self.Get()) bg->ScaleToCamera();
        });
    }
    const Vector3& scale = GetTransform().GetLocalScale();
    // Must be read before ScaleToCamera overwrites the scale. A zero y keeps the default aspect.
    if (scale.y != 0.0f) _aspectRatio = scale.x / scale.y;
    ScaleToCamera();
}

void TeskAutoScaleBg::OnDestroy() {
    if (ScreenChangeNotifier* notifier = _scrChgNoti.Get()) notifier->_onWindowResize.Remove(_resizeId);
}

void TeskAutoScaleBg::ScaleToCamera() {
    const Camera* camera = GetEngine().GetMainCamera();
    if (!camera) return;
    const float distance =
        Vector3::Distance(camera->GetTransform().GetPosition(), GetTransform().GetPosition());
    ScaleToFrustum(*camera, GetTransform(), distance, _aspectRatio);
}

void TeskAutoScaleBg::ScaleToFrustum(const Camera& camera, Transform& tf, float distance, float aspectRatio) {
    const float h = TeskCamera::GetFrustumHeight(camera.GetFieldOfView(), distance);
    const float cameraAspect = camera.GetAspect();
    const float z = tf.GetLocalScale().z;
    // With h = 10, aspect 1.5 and camera aspect 2, 15 < 20, so the scale is 20 by 13.33: full
    // width, extra height. With aspect 2 and camera aspect 1.5 it is 20 by 10: full height, extra
    // width.
    if (h * aspectRatio < h * cameraAspect) {
        tf.SetLocalScale({h * cameraAspect, h * cameraAspect / aspectRatio, z});
    } else {
        tf.SetLocalScale({h * aspectRatio, h, z});
    }
}
