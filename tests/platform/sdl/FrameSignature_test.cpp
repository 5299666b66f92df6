/*
 * Checks that a frame's signature is the same for equal contents and differs when a text, a number
 * or the split between texts changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/render/FrameSignature.h"

using namespace platform;

namespace {

// Signs a text and then a number with a fresh object, so that no earlier content enters the
// result.
uint64_t Sign(const std::string& a, int b) {
    FrameSignature signature;
    signature.Add(a);
    signature.Add(b);
    return signature.Get();
}

TEST(FrameSignatureTest, EqualContentsGiveEqualSignaturesAndAnyChangeAnother) {
    EXPECT_EQ(Sign("Player1 to move", 23), Sign("Player1 to move", 23));
    EXPECT_NE(Sign("Player1 to move", 23), Sign("Player1 to move", 22));
    EXPECT_NE(Sign("Player1 to move", 23), Sign("Player2 to move", 23));
    // Lengths are part of a text, so moving a character between two texts
    // changes the signature.
    FrameSignature ab;
    ab.Add(std::string("ab"));
    ab.Add(std::string("c"));
    FrameSignature a_bc;
    a_bc.Add(std::string("a"));
    a_bc.Add(std::string("bc"));
    EXPECT_NE(ab.Get(), a_bc.Get());
    EXPECT_NE(FrameSignature().Get(), Sign("", 0));
}

}  // namespace
