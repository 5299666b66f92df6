/*
 * Checks that login secrets are kept sealed on disk and masked in log text. The first tests use
 * the storage and the masking functions directly, with key files in a temporary directory. The
 * later ones run the whole client against the fake services, save a login, and then read the
 * preference file or start again from it.
 */
#include <sys/stat.h>

#include "ClientFixture.h"
#include "framework/lang/TeskPref.h"

using namespace platform;

namespace {

// Every call makes a new storage with this key file as its only source. Nothing is carried over in
// memory, so a second storage on the same path shows what the file alone can open.
std::shared_ptr<ProtectedStorage> StorageAt(const std::filesystem::path& keyPath) {
    std::vector<std::unique_ptr<ISecretKeySource>> sources;
    sources.push_back(std::make_unique<KeyFileKeySource>(keyPath));
    return std::make_shared<ProtectedStorage>(std::move(sources));
}

TEST(ProtectedStorageTest, ValuesOpenOnlyWithTheirKeyAndName) {
    TestTempDir dir;
    auto storage = StorageAt(dir.Path() / "k" / "key");
    auto sealed = storage->Protect("loginToken", "tok-123");
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(ProtectedStorage::IsProtected(*sealed));
    EXPECT_EQ(sealed->find("tok-123"), std::string::npos);
    EXPECT_NE(*storage->Protect("loginToken", "tok-123"), *sealed);  // fresh nonce each time
    EXPECT_EQ(storage->Unprotect("loginToken", *sealed), "tok-123");
    EXPECT_FALSE(storage->Unprotect("gkey", *sealed));  // moved under another name
    std::string changed = *sealed;
    // Writes A, or B where an A already stands, so the character is sure to differ from the sealed
    // text.
    changed[changed.size() - 3] = changed[changed.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(storage->Unprotect("loginToken", changed));
    EXPECT_FALSE(storage->Unprotect("loginToken", "tcenc1:!!notbase64"));
    EXPECT_FALSE(storage->Unprotect("loginToken", "tcenc1:"));
    // A value without the tcenc1: prefix is returned as it is, which keeps preferences stored in
    // clear readable.
    EXPECT_EQ(storage->Unprotect("loginToken", "plain-old-value"), "plain-old-value");

    // The same key file opens it again; another key does not.
    EXPECT_EQ(StorageAt(dir.Path() / "k" / "key")->Unprotect("loginToken", *sealed), "tok-123");
    EXPECT_FALSE(StorageAt(dir.Path() / "other")->Unprotect("loginToken", *sealed));
}

TEST(ProtectedStorageTest, KeyFileIsPrivateAndALooseOneIsReplaced) {
    TestTempDir dir;
    const auto keyPath = dir.Path() / "secure" / "key";
    auto sealed = StorageAt(keyPath)->Protect("gkey", "k1");
    ASSERT_TRUE(sealed);
    struct stat info {};
    ASSERT_EQ(::stat(keyPath.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::filesystem::file_size(keyPath), 32u);
    ::chmod(keyPath.c_str(), 0644);
    auto loose = StorageAt(keyPath);
    // A key file that others can read is not used: a new key takes its place, so the value sealed
    // with the old one no longer opens.
    EXPECT_FALSE(loose->Unprotect("gkey", *sealed));
    ASSERT_EQ(::stat(keyPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Fields are chosen by name, so email and id stay readable. The token holds an escaped quote,
// which must not be taken for the end of its value. In the cookie only the value is hidden, not
// its attributes.
TEST(SecretMaskTest, HidesCredentialsInLogText) {
    const std::string masked = SecretMask::MaskJsonSecrets(
        R"({"email":"a@b.co","pw":"hunter2","gkey":"k-1","token":"t\"x","id":5,"loginToken":"lt","resetCode":"123456"})");
    EXPECT_EQ(
        masked,
        R"({"email":"a@b.co","pw":"***","gkey":"***","token":"***","id":5,"loginToken":"***","resetCode":"***"})");
    EXPECT_EQ(SecretMask::MaskHeaderLine("Set-Cookie", "tc_sid=abc; HttpOnly"),
              "Set-Cookie: tc_sid=***; HttpOnly");
    EXPECT_EQ(SecretMask::MaskHeaderLine("Content-Type", "text/plain"), "Content-Type: text/plain");
    EXPECT_EQ(SecretMask::MaskValue("key is abc and abc", "abc"), "key is *** and ***");
    // Text cut off right after the colon still gets the mask.
    EXPECT_EQ(SecretMask::MaskJsonSecrets(R"({"pw":)"), R"({"pw":***)");
}

using ProtectedLoginTest = ClientFixture;

TEST_F(ProtectedLoginTest, StoredLoginHoldsNoCredentialInClearAndLogsInAgainAfterARestart) {
    {
        ClientManager& m = StartConnected();
        m.RequestLogin("a@b.co", "pw12");
        ASSERT_TRUE(WaitEvent("login:1:"));
        m.SaveLoginData();
        m.LoadScene(TCScene::Home);  // saves the preferences
        StopClient();
    }
    const std::string prefs = TestTempDir::ReadText(PrefPath());
    // The fake web service gave out token-42 and gkey-1 for this login; neither may be found in
    // the file, while the user id stays in clear.
    EXPECT_EQ(prefs.find("token-42"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("gkey-1"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\"userId\":\"42\""), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("tcenc1:"), std::string::npos);

    events.clear();
    options = {};
    ClientManager& again = StartConnected();
    EXPECT_TRUE(again.AutoLogin(false));
    ASSERT_TRUE(WaitEvent("login:1:"));
    // The request must carry the token unsealed again, and the user id as a number although it is
    // stored as text.
    JsonNode body = TeskJson::Parse(web.RequestsTo("/ReLogin.php").at(0).body);
    EXPECT_EQ(body["loginToken"], "token-42");
    EXPECT_EQ(body["userId"], 42);
}

TEST_F(ProtectedLoginTest, ClearValuesFromAnOlderVersionAreStillRead) {
    // The preferences are written before the client starts, so that it finds them when it loads.
    std::filesystem::create_directories(PersistDir() / "_persist");
    TestTempDir::WriteText(PrefPath(),
                           R"({"userId":"8","userType":1,"loginToken":"clear-token","gkey":"clear-key"})");
    ClientManager& m = StartConnected();
    ASSERT_TRUE(m.AutoLogin(false));
    EXPECT_EQ(m._loginData._loginToken, "clear-token");
    EXPECT_EQ(m._loginData._userType, UserType::Guest);
    // Saving the same login again replaces the clear token with a sealed one.
    m.SaveLoginData();
    TeskPref::Save();
    EXPECT_EQ(TestTempDir::ReadText(PrefPath()).find("clear-token"), std::string::npos);
}

TEST_F(ProtectedLoginTest, UnparsableUserIdReadsNothing) {
    std::filesystem::create_directories(PersistDir() / "_persist");
    TestTempDir::WriteText(PrefPath(), R"({"userId":"x1","loginToken":"t"})");
    ClientManager& m = StartConnected();
    EXPECT_FALSE(m.AutoLogin(false));
    // The token beside the bad id is not taken over either.
    EXPECT_EQ(m._loginData._loginToken, "");
}

}  // namespace
