#pragma once

#include "platform/engine/object/Component.h"

namespace platform {

// The ears of the scene: positional sounds are heard from its object. The
// master volume belongs to the engine's audio system; these are shortcuts.
class AudioListener : public Component {
public:
    float GetVolume() const;
    void SetVolume(float volume);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
