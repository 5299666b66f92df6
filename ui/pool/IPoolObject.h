#pragma once

#include <memory>

#include "platform/engine/resource/Template.h"

// Implemented by components of pooled objects that need to know the
// template they were made from (to hand themselves back to its pool).
class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void SetPoolTemplate(const std::shared_ptr<const platform::Template>& tpl) = 0;
};
