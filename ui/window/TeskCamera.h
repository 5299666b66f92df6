#pragma once

// Camera and screen-fitting formulas; angles in degrees. The functions that
// read the screen use the current engine's screen size.
class TeskCamera {
public:
    // 2 × distance × tan(fov / 2).
    static float GetFrustumHeight(float fov, float distance);
    static float GetFrustumWidth(float height, float aspect) { return height * aspect; }
    // height / 2 / tan(fov / 2).
    static float GetDistance(float fov, float height);
    // 2 × atan(height / 2 / distance).
    static float GetFieldOfView(float height, float distance);

    // With s = (screen width / screen height) / aspectRatio: w = 1 when
    // s < 1, else 1 / s; h = min(s, 1).
    static void CalcScaleSizeFromScreenReso(float aspectRatio, float& w, float& h);
    static void CalcScaleSize(float screenAspect, float aspectRatio, float& w, float& h);
    // The vertical field of view that keeps at `distance` the frustum height
    // of oldFov divided by s = min((screen width / screen height) / aspect, 1),
    // so a narrower screen than `aspect` still shows the whole width.
    static float GetFovFollowScreenReso(float aspect, float oldFov, float distance);
    static float GetFovFollowScreenAspect(float screenAspect, float aspect, float oldFov, float distance);

    // Width over height of the current screen (1 before there is one).
    static float GetScreenAspect();
};
