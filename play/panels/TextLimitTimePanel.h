#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

// A notice that shows a text until a given application time.
class TextLimitTimePanel {
public:
    // The panel at `path` below `parent`, with its text "Text"; hidden.
    void Init(platform::GameObject& parent, const std::string& path);
    void Show(int64_t tilAppTime, const std::string& text);
    // Hides the panel once `appTime` has passed its end; whether it still shows.
    bool InternalUpdate(int64_t appTime);
    bool IsShown() const { return _timeMs >= 0; }

private:
    platform::ObjectRef<platform::GameObject> _gobj;
    platform::ObjectRef<platform::Text> _txt;
    int64_t _timeMs = -1;
};
