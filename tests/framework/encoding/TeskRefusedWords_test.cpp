// The refused-word test that the client's chat and the host's filter share.
#include <gtest/gtest.h>

#include "framework/encoding/TeskRefusedWords.h"

namespace {

struct Case {
    const char* text;
    bool isRefused;
};

TEST(TeskRefusedWords, WordsAreFoundWithSpacesRemovedOnBothSidesAndCaseIgnored) {
    const TeskRefusedWords words({"shit", "bad word", " ", "", "ควย", "Ärger", "дурак"});
    EXPECT_EQ(words.WordCount(), 5u) << "words that are empty once spaces are gone are skipped";
    const Case cases[] = {
        {"hello there", false},
        {"", false},
        {"shit", true},
        {"SHIT", true},
        {"s h i t", true},
        {"you S\th\u00a0I t!", true},
        {"shi", false},
        // A listed word with a space matches a message written without it,
        // and one with other spaces.
        {"such a badword", true},
        {"b a d w o r d", true},
        {"bad", false},
        {"ค ว ย", true},
        {"ärger", true},
        {"ÄRGER", true},
        {"ДУРАК", true},
        // Malformed UTF-8 is compared as sanitized, never crashes.
        {"sh\xffit", false},
        {"\xc3\x28shit", true},
    };
    for (const Case& c : cases) EXPECT_EQ(words.IsRefused(c.text), c.isRefused) << c.text;
}

TEST(TeskRefusedWords, AnEmptyListOrEmptyWordsRefuseNothing) {
    for (const TeskRefusedWords& words :
         {TeskRefusedWords(), TeskRefusedWords({""}), TeskRefusedWords({"  ", "\t"})}) {
        EXPECT_EQ(words.WordCount(), 0u);
        EXPECT_FALSE(words.IsRefused("anything at all"));
        EXPECT_FALSE(words.IsRefused(""));
    }
}

TEST(TeskRefusedWords, NormaliseRemovesSpacesAndFoldsCase) {
    EXPECT_EQ(TeskRefusedWords::Normalise("A b\tC"), "abc");
    EXPECT_EQ(TeskRefusedWords::Normalise("ÀÉ Ω"), "àéω");
    EXPECT_EQ(TeskRefusedWords::Normalise("\xff"), "");
}

}  // namespace
