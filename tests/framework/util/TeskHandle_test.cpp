/*
 * Checks that a handle is null exactly when its value is 0, and that it shares ownership of an
 * object until it is disposed.
 */
#include "framework/util/TeskHandle.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TeskHandle, NullHandle) {
    EXPECT_TRUE(TeskHandle::NULL_HANDLE.IsNull());
    EXPECT_TRUE(TeskHandle().IsNull());
    EXPECT_TRUE(TeskHandle(0).IsNull());
    EXPECT_FALSE(TeskHandle(42).IsNull());
}

TEST(TeskHandle, KeepsOwnerAliveUntilDisposed) {
    auto owner = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owner;
    TeskHandle handle(0x1234, owner);
    // From here on the handle alone keeps the object alive; the weak pointer watches without
    // holding it.
    owner.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(handle.GetHandle(), 0x1234);

    TeskHandle copy = handle;
    handle.Dispose();
    EXPECT_TRUE(handle.IsNull());
    EXPECT_EQ(handle.GetOwner(), nullptr);
    EXPECT_FALSE(watch.expired());  // the copy still holds it
    copy.Dispose();
    EXPECT_TRUE(watch.expired());
}

}  // namespace
