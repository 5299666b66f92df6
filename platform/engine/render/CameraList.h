#pragma once

#include <vector>

namespace platform {

class Camera;

// The cameras that are active and enabled, in the order they became so.
class CameraList {
public:
    // The first camera tagged "MainCamera", or nullptr.
    Camera* GetMain() const;
    const std::vector<Camera*>& GetAll() const { return _cameras; }

private:
    friend class Camera;
    void Register(Camera& camera);
    void Unregister(Camera& camera);

    std::vector<Camera*> _cameras;
};

}  // namespace platform
