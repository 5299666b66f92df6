#pragma once

#include <deque>
#include <string>

#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

// The on-screen log of the developer scenes: the last ten messages, newest
// at the bottom, in a text that covers the canvas but for a strip of 400
// units at its right edge.
class TeskUuiLogText {
public:
    static constexpr size_t kMaxMessages = 10;
    static constexpr float kRightMargin = 400.0f;
    static constexpr int kFontSize = 22;

    // Builds the text under `canvas` (replacing the one of an earlier call).
    static void Create(platform::GameObject& canvas);
    // Adds a message: it goes to the debug console and to the text.
    static void Log(const std::string& log);

    static const std::deque<std::string>& GetMessages() { return _messages; }
    // The text shown, or nullptr once its scene is gone.
    static platform::Text* GetText() { return _logTxt.Get(); }

private:
    static inline platform::ObjectRef<platform::Text> _logTxt;
    static inline std::deque<std::string> _messages;
};
