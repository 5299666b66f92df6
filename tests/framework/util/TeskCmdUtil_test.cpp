/*
 * Checks the int, string and bool forms of an option parser that looks for a prefix and converts
 * what follows. The result tells whether that worked, and the output is overwritten even when it
 * did not.
 */
#include "framework/util/TeskCmdUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(TeskCmdUtil, IntForm) {
    int32_t val = -1;
    EXPECT_TRUE(TeskCmdUtil::TryParseCmdOption("-port=7530", "-port=", val));
    EXPECT_EQ(val, 7530);
    EXPECT_TRUE(TeskCmdUtil::TryParseCmdOption("-port=-1", "-port=", val));
    EXPECT_EQ(val, -1);
    EXPECT_FALSE(TeskCmdUtil::TryParseCmdOption("-port=abc", "-port=", val));
    // A failed parse resets the value to 0 and does not keep the earlier one.
    EXPECT_EQ(val, 0);
    val = -1;
    EXPECT_FALSE(TeskCmdUtil::TryParseCmdOption("-port=", "-port=", val));
    EXPECT_EQ(val, 0);
    val = -1;
    EXPECT_FALSE(TeskCmdUtil::TryParseCmdOption("-host=x", "-port=", val));
    EXPECT_EQ(val, 0);
    // Made of digits only, but too large for 32 bits.
    EXPECT_FALSE(TeskCmdUtil::TryParseCmdOption("-port=99999999999", "-port=", val));
}

TEST(TeskCmdUtil, StringFormTakesRestAfterFirstOccurrence) {
    std::string val = "old";
    EXPECT_TRUE(TeskCmdUtil::TryParseCmdOption("-name=Bob", "-name=", val));
    EXPECT_EQ(val, "Bob");
    EXPECT_TRUE(TeskCmdUtil::TryParseCmdOption("x-a=1-a=2", "-a=", val));
    // The prefix is found at position 1, not only at the start, and the second "-a=" belongs to
    // the value.
    EXPECT_EQ(val, "1-a=2");
    EXPECT_TRUE(TeskCmdUtil::TryParseCmdOption("-name=", "-name=", val));
    EXPECT_EQ(val, "");
    val = "old";
    EXPECT_FALSE(TeskCmdUtil::TryParseCmdOption("-other", "-name=", val));
    EXPECT_EQ(val, "");
}

TEST(TeskCmdUtil, BoolFormIsTrueOnlyForExactlyOne) {
    struct Case {
        const char* cmd;
        bool found;
        bool value;
    };
    for (const Case& c :
         {Case{"-beta=1", true, true}, Case{"-beta=0", true, false}, Case{"-beta=11", true, false},
          Case{"-beta= 1", true, false}, Case{"-beta=", true, false}, Case{"-gamma=1", false, false}}) {
        // Starts as the opposite of the expected value, so an output left untouched fails.
        bool val = !c.value;
        EXPECT_EQ(TeskCmdUtil::TryParseCmdOption(c.cmd, "-beta=", val), c.found) << c.cmd;
        EXPECT_EQ(val, c.value) << c.cmd;
    }
}

}  // namespace
