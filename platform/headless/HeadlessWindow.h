/*
 * Holds a pretend screen's size, density and requested orientation as plain fields that the
 * setters overwrite.
 */
#pragma once

#include "platform/engine/backend/PlatformBackend.h"

namespace platform {

// A screen of settable size; orientation requests are only remembered.
class HeadlessWindow : public IWindowBackend {
public:
    int GetWidth() const override { return _width; }
    int GetHeight() const override { return _height; }
    float GetDpi() const override { return _dpi; }
    void SetSize(int width, int height) {
        _width = width;
        _height = height;
    }
    void SetDpi(float dpi) { _dpi = dpi; }

    // Leaves width and height alone: a portrait request on the default 1920 by 1080 screen still
    // reports landscape dimensions until SetSize changes them.
    void SetOrientation(ScreenOrientation orientation) override { _orientation = orientation; }
    ScreenOrientation GetRequestedOrientation() const { return _orientation; }
    void SetAutoRotation(bool, bool, bool, bool) override {}

private:
    int _width = 1920;
    int _height = 1080;
    float _dpi = 96.0f;
    ScreenOrientation _orientation = ScreenOrientation::LandscapeLeft;
};

}  // namespace platform
