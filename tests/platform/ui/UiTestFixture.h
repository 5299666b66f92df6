#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/UiToolkit.h"
#include "platform/ui/rect/RectTransform.h"
#include "support/HeadlessUiFixture.h"

// The headless engine with the UI toolkit installed.
class UiTestFixture : public HeadlessUiFixture {
protected:
    UiTestFixture() { platform::UiToolkit::Install(engine); }

    platform::RectTransform& RectOf(const std::string& path) {
        platform::GameObject* object = engine.FindObject(path);
        EXPECT_NE(object, nullptr) << path;
        return EnsureRectTransform(*object);
    }
};

// Rectangles compare with a little slack for float sums.
inline void ExpectRectNear(const platform::Rect& actual, const platform::Rect& expected, float eps = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.width, expected.width, eps);
    EXPECT_NEAR(actual.height, expected.height, eps);
}
