#pragma once

#include <functional>
#include <utility>

#include "app/SettleReporter.h"
#include "platform/engine/object/Component.h"

// Tells the screenshot wait whether a scene controller that lives outside
// app/ has settled.
class SceneSettle : public platform::Component, public SettleReporter {
public:
    explicit SceneSettle(std::function<bool()> isSettled) : _isSettled(std::move(isSettled)) {}
    bool IsSettled() const override { return _isSettled && _isSettled(); }

private:
    std::function<bool()> _isSettled;
};
