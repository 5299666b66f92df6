/*
 * Checks a secret kept in a file that only its owner may read or write. ReadOrCreate calls the
 * maker when the file is absent and otherwise reads what is there, while WritePrivate puts new
 * content in place of the old.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "server/common/SecretFile.h"
#include "support/TestTempDir.h"

namespace {

TEST(SecretFileTest, MadeOnceWithOwnerOnlyMode) {
    TestTempDir dir;
    auto path = dir.Path() / "admin.token";
    int made = 0;
    auto make = [&] {
        ++made;
        return std::string("secret-value\n");
    };
    EXPECT_EQ(SecretFile::ReadOrCreate(path, make), "secret-value");
    // Both calls return the value without the newline that make put at its end.
    EXPECT_EQ(SecretFile::ReadOrCreate(path, make), "secret-value");
    EXPECT_EQ(made, 1);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat also puts in st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SecretFileTest, FileReadableByOthersIsRefused) {
    TestTempDir dir;
    auto path = dir.Path() / "admin.token";
    TestTempDir::WriteText(path, "x");
    ::chmod(path.c_str(), 0644);
    EXPECT_THROW(SecretFile::ReadOrCreate(path, [] { return std::string("y"); }), std::runtime_error);
}

TEST(SecretFileTest, WritePrivateReplacesAtomically) {
    TestTempDir dir;
    auto path = dir.Path() / "k";
    SecretFile::WritePrivate(path, "one");
    SecretFile::WritePrivate(path, "two");
    EXPECT_EQ(TestTempDir::ReadText(path), "two");
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
