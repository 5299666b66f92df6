#pragma once

#include <string>

#include "framework/app/RuntimePlatform.h"

namespace platform {

enum class SdlRendererKind {
    // The GPU renderer when there is one, else the software renderer.
    Auto,
    // Always the software renderer: the same picture on every machine.
    Software,
};

struct SdlOptions {
    std::string title = "Thai Chess";
    int width = 1280;
    int height = 720;
    // A hidden window still renders; screenshots and tests use it.
    bool hidden = false;
    SdlRendererKind renderer = SdlRendererKind::Auto;
    // Root of the packaged resources ("resources/").
    std::string resourcesPath;
    // Empty: the XDG data directory ($XDG_DATA_HOME or ~/.local/share)
    // followed by "thaichess".
    std::string persistentDataPath;
    // Empty: the resources root.
    std::string dataPath;
    // Try to open a sound device; without one (or when this is false) the
    // game runs silent.
    bool audio = true;
};

}  // namespace platform
