/*
 * Runs SqliteStorage on temporary databases and checks what it stores, refuses and removes. The
 * fixture gives each test a new directory with a storage already open in it, so account ids start
 * from 1. The SqliteStorageOpenTest tests open the storage themselves, because they need to close,
 * reopen or prepare the database first. Time is passed in as ticks, so expiry is tested by
 * choosing values around kNow and not by waiting.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "server/store/SqliteSchema.h"
#include "server/store/SqliteStorage.h"
#include "server/store/StorageError.h"
#include "support/TestTempDir.h"
#include "support/WaitUntil.h"

namespace {

// The tests rely on offsets from this value, such as kNow - 1 and kNow + 100. It does not fit in
// 32 bits, so a tick narrowed on its way to the database would show.
constexpr int64_t kNow = 638000000000000000;

class SqliteStorageTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return dir.Path() / "thaichess.db"; }
    // The password hash is derived from the address, so a row mixed up with another account's
    // shows in the comparison.
    NewAccount Email(const std::string& email) {
        NewAccount a;
        a.type = UserType::App;
        a.kind = CredentialKind::Email;
        a.credentialKey = email;
        a.passwordHash = "scrypt$hash-of-" + email;
        a.nowTick = kNow;
        a.thaiDay = 738000;
        return a;
    }
    // Valid for 100 ticks after kNow unless the test says otherwise.
    AccessKeyRow Key(const std::string& hash, const std::string& session, int64_t expires = kNow + 100) {
        AccessKeyRow k;
        k.keyHash = hash;
        k.sessionHash = session;
        k.expiresTick = expires;
        return k;
    }
    // Must stay declared before storage: members are built in this order and File() reads dir.
    // They are destroyed in reverse, so the database closes before its directory goes.
    TestTempDir dir;
    SqliteStorage storage{File()};
};

TEST_F(SqliteStorageTest, NewAccountsGetIncreasingIdsFromOneAndTheDefaults) {
    auto first = storage.CreateAccount(Email("a@x.com"));
    auto second = storage.CreateAccount(Email("b@x.com"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, 1u);
    EXPECT_EQ(*second, 2u);
    auto row = storage.FindAccount(*first);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, UserType::App);
    EXPECT_EQ(row->name, "");
    EXPECT_EQ(row->coin, 1000);
    EXPECT_EQ(row->gem, 10);
    EXPECT_DOUBLE_EQ(row->point, 1000.0);
    // The thaiDay passed to CreateAccount becomes the first reset day.
    EXPECT_EQ(row->lastResetDay, 738000);
    EXPECT_EQ(row->matchCoinsLeft, 200);
    auto cred = storage.FindCredential(CredentialKind::Email, "a@x.com");
    ASSERT_TRUE(cred);
    EXPECT_EQ(cred->accountId, *first);
    EXPECT_EQ(cred->passwordHash, "scrypt$hash-of-a@x.com");
    EXPECT_FALSE(storage.FindAccount(99));
}

TEST_F(SqliteStorageTest, ATakenCredentialCreatesNoAccount) {
    ASSERT_TRUE(storage.CreateAccount(Email("a@x.com")));
    EXPECT_FALSE(storage.CreateAccount(Email("a@x.com")));
    // The account and its credential have to be written together. If the account row outlived the
    // refused credential, it would be found here as id 2.
    EXPECT_FALSE(storage.FindAccount(2));
    // The same key under another kind is another credential.
    NewAccount guest = Email("a@x.com");
    guest.kind = CredentialKind::GuestDevice;
    EXPECT_TRUE(storage.CreateAccount(guest));
}

TEST_F(SqliteStorageTest, TextWithSqlInItIsStoredAsText) {
    // Pasted into a statement, this text would end the string literal and drop the accounts table;
    // finding account 1 afterwards shows it did not.
    const std::string hostile = "x'); DROP TABLE accounts; --";
    NewAccount a = Email(hostile);
    ASSERT_TRUE(storage.CreateAccount(a));
    EXPECT_TRUE(storage.FindCredential(CredentialKind::Email, hostile));
    EXPECT_TRUE(storage.FindAccount(1));
    // The tail adds a tab, a byte that is not valid UTF-8 and a control character. All of them
    // must come back unchanged.
    storage.AddReport(ReportRow{0, "ErrorReport", kNow, "127.0.0.1", hostile + "\t\xff\x01"});
    auto reports = storage.ListReports("", 0, 10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, hostile + "\t\xff\x01");
}

TEST_F(SqliteStorageTest, AnAccessKeyIsTakenOnceAndOnlyByItsSession) {
    storage.AddAccessKey(Key("k1", "s1"));
    // A refused attempt must not use the key up: the right session still gets it on the next call.
    EXPECT_FALSE(storage.TakeAccessKey("k1", "s2", kNow, false)) << "another session";
    auto taken = storage.TakeAccessKey("k1", "s1", kNow, false);
    ASSERT_TRUE(taken);
    // The returned row shows the state before the take, Issued, while the stored row is already
    // Used.
    EXPECT_EQ(taken->state, AccessKeyState::Issued);
    EXPECT_FALSE(storage.TakeAccessKey("k1", "s1", kNow, false)) << "used";
    EXPECT_EQ(storage.FindAccessKey("k1")->state, AccessKeyState::Used);

    // A key is valid only before its expiry tick, so one that expires at kNow is refused at kNow.
    storage.AddAccessKey(Key("k2", "s1", kNow));
    EXPECT_FALSE(storage.TakeAccessKey("k2", "s1", kNow, false)) << "expired";
    EXPECT_FALSE(storage.TakeAccessKey("nope", "s1", kNow, false));
}

TEST_F(SqliteStorageTest, ResetFamilyKeysServeFurtherSubmissions) {
    storage.AddAccessKey(Key("k", "s"));
    auto key = storage.TakeAccessKey("k", "s", kNow, false);
    ASSERT_TRUE(key);
    // The take above left the key Used. Storing it as ResetFamily with a later expiry makes it
    // available again, but just to callers that pass true as the last argument.
    key->state = AccessKeyState::ResetFamily;
    key->expiresTick = kNow + 1000;
    key->captchaVerified = true;
    storage.UpdateAccessKey(*key);
    EXPECT_FALSE(storage.TakeAccessKey("k", "s", kNow, false));
    for (int i = 0; i < 3; ++i) {
        auto again = storage.TakeAccessKey("k", "s", kNow, true);
        ASSERT_TRUE(again);
        EXPECT_TRUE(again->captchaVerified);
    }
    // Expiry still applies to a reusable key: it was set to kNow + 1000, and that tick is already
    // too late.
    EXPECT_FALSE(storage.TakeAccessKey("k", "s", kNow + 1000, true));
}

TEST_F(SqliteStorageTest, AnAuthorisedKeyIsConsumedOnceByItsClientId) {
    auto id = storage.CreateAccount(Email("a@x.com"));
    AccessKeyRow key = Key("k", "s");
    key.state = AccessKeyState::Authorised;
    key.accountId = *id;
    key.clientId = "client-A";
    storage.AddAccessKey(key);
    // Neither the wrong client nor the late attempt consumes the key, since the third call still
    // returns the account id.
    EXPECT_FALSE(storage.ConsumeAuthorisedKey("k", "client-B", kNow));
    EXPECT_FALSE(storage.ConsumeAuthorisedKey("k", "client-A", kNow + 100)) << "expired";
    EXPECT_EQ(storage.ConsumeAuthorisedKey("k", "client-A", kNow), id);
    EXPECT_FALSE(storage.ConsumeAuthorisedKey("k", "client-A", kNow));
    // The consumed key stays stored until it is purged, so the purge counts 1. It expired at kNow
    // + 100, before the given tick.
    EXPECT_EQ(storage.PurgeAccessKeys(kNow + 101), 1);
    EXPECT_FALSE(storage.FindAccessKey("k"));
}

TEST_F(SqliteStorageTest, TokensAreRevokedBySessionOrByAccount) {
    auto a = *storage.CreateAccount(Email("a@x.com"));
    auto b = *storage.CreateAccount(Email("b@x.com"));
    storage.AddLoginToken(LoginTokenRow{"t1", a, "s1", kNow});
    storage.AddLoginToken(LoginTokenRow{"t2", a, "s2", kNow});
    storage.AddLoginToken(LoginTokenRow{"t3", b, "s3", kNow});
    // Touching a token sets its expiry and also moves it to the given session. t3 belongs to
    // account b but is now in s1, so revoking s1 removes t1 and t3, which makes 2.
    storage.TouchLoginToken("t3", kNow + 5, "s1");
    EXPECT_EQ(storage.FindLoginToken("t3")->expiresTick, kNow + 5);
    EXPECT_EQ(storage.RevokeSessionTokens("s1"), 2);
    EXPECT_FALSE(storage.FindLoginToken("t1"));
    EXPECT_FALSE(storage.FindLoginToken("t3"));
    EXPECT_TRUE(storage.FindLoginToken("t2"));
    // Of account a's two tokens, t1 went with its session, so just t2 is left to count.
    EXPECT_EQ(storage.RevokeAccountTokens(a), 1);
    EXPECT_FALSE(storage.FindLoginToken("t2"));
}

TEST_F(SqliteStorageTest, ExpiredTokensArePurged) {
    auto a = *storage.CreateAccount(Email("a@x.com"));
    storage.AddLoginToken(LoginTokenRow{"old", a, "s", kNow - 1});
    // The purge removes tokens whose expiry lies before the given tick; one expiring exactly at it
    // stays.
    storage.AddLoginToken(LoginTokenRow{"live", a, "s", kNow});
    EXPECT_EQ(storage.PurgeLoginTokens(kNow), 1);
    EXPECT_FALSE(storage.FindLoginToken("old"));
    EXPECT_TRUE(storage.FindLoginToken("live"));
}

TEST_F(SqliteStorageTest, CompletingAResetChangesThePasswordAndRevokesEverything) {
    auto a = *storage.CreateAccount(Email("a@x.com"));
    storage.AddLoginToken(LoginTokenRow{"t1", a, "s1", kNow});
    storage.PutResetCode(ResetCodeRow{a, "salt", "first", kNow, 0});
    // An account has one reset code at a time, and a new one replaces the old.
    storage.PutResetCode(ResetCodeRow{a, "salt2", "second", kNow + 1, 0});
    EXPECT_EQ(storage.FindResetCode(a)->codeHash, "second");
    storage.SetResetCodeWrongCount(a, 3);
    EXPECT_EQ(storage.FindResetCode(a)->wrongCount, 3);
    // One call does three things: it sets the password hash, revokes the account's login tokens
    // and deletes the reset code.
    storage.CompletePasswordReset(a, "scrypt$new");
    EXPECT_EQ(storage.FindCredential(CredentialKind::Email, "a@x.com")->passwordHash, "scrypt$new");
    EXPECT_FALSE(storage.FindLoginToken("t1"));
    EXPECT_FALSE(storage.FindResetCode(a));
}

TEST_F(SqliteStorageTest, SecretsAreMadeOnceAndKept) {
    EXPECT_EQ(storage.GetOrCreateSecret("guestSalt", "first"), "first");
    // The second value is only a candidate; once a secret is stored under the name, that one is
    // returned.
    EXPECT_EQ(storage.GetOrCreateSecret("guestSalt", "second"), "first");
}

TEST_F(SqliteStorageTest, ReportsAreFilteredByKindAndTime) {
    storage.AddReport(ReportRow{0, "ErrorReport", 10, "a", "one"});
    storage.AddReport(ReportRow{0, "PLAY_ERROR", 20, "a", "two"});
    storage.AddReport(ReportRow{0, "ErrorReport", 30, "a", "three"});
    auto errors = storage.ListReports("ErrorReport", 0, 10);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, "three");
    // An empty kind matches all kinds and the start time is inclusive, so 20 finds the reports at
    // 20 and 30. The last argument caps the number of rows.
    EXPECT_EQ(storage.ListReports("", 20, 10).size(), 2u);
    EXPECT_EQ(storage.ListReports("", 0, 1).size(), 1u);
}

TEST(SqliteStorageOpenTest, DataSurvivesReopeningAndTheSchemaIsNotRerun) {
    TestTempDir dir;
    auto file = dir.Path() / "db";
    {
        // The inner scope closes this storage before the file is opened again.
        SqliteStorage storage(file);
        NewAccount a;
        a.type = UserType::Guest;
        a.kind = CredentialKind::GuestDevice;
        a.credentialKey = "device";
        ASSERT_TRUE(storage.CreateAccount(a));
    }
    SqliteStorage again(file);
    EXPECT_TRUE(again.FindCredential(CredentialKind::GuestDevice, "device"));
}

TEST_F(SqliteStorageTest, RelationsAreStoredPerSideWithTheOtherName) {
    const uint32_t a = *storage.CreateAccount(Email("a@x.com"));
    const uint32_t b = *storage.CreateAccount(Email("b@x.com"));
    const uint32_t c = *storage.CreateAccount(Email("c@x.com"));
    AccountChangeRow named;
    named.accountId = b;
    named.name = "Somchai";
    ASSERT_EQ(storage.ApplyAccountChange(named), ChangeResult::Ok);
    // Each row belongs to its first id, so a friendship takes two rows. The name is left empty
    // because ListRelations fills in the other account's stored name.
    storage.SetRelations({{a, b, 1, ""}, {b, a, 2, ""}, {a, c, 4, ""}});
    auto ofA = storage.ListRelations(a);
    ASSERT_EQ(ofA.size(), 2u);
    EXPECT_EQ(ofA[0].otherId, b);
    EXPECT_EQ(ofA[0].relation, 1);
    EXPECT_EQ(ofA[0].otherName, "Somchai");
    EXPECT_EQ(ofA[1].otherId, c);
    EXPECT_EQ(ofA[1].relation, 4);
    // Updated in place, and 0 removes.
    storage.SetRelations({{a, b, 3, ""}, {b, a, 3, ""}, {a, c, 0, ""}});
    ofA = storage.ListRelations(a);
    ASSERT_EQ(ofA.size(), 1u);
    EXPECT_EQ(ofA[0].relation, 3);
    EXPECT_EQ(storage.ListRelations(b).at(0).relation, 3);
    // The relation to c was written on a's side only, so c never had a row of its own.
    EXPECT_TRUE(storage.ListRelations(c).empty());
    // A row naming no account breaks the foreign key: nothing is written.
    EXPECT_THROW(storage.SetRelations({{a, c, 1, ""}, {a, 9999, 1, ""}}), StorageError);
    // The first row of the refused call was valid by itself. Had it been kept, a would have two
    // relations here.
    EXPECT_EQ(storage.ListRelations(a).size(), 1u);
}

TEST(SqliteStorageOpenTest, ADatabaseOfTheSchemaBeforeRelationsIsMigrated) {
    TestTempDir dir;
    auto file = dir.Path() / "db";
    uint32_t account = 0;
    {
        SqliteStorage storage(file);
        NewAccount a;
        a.type = UserType::Guest;
        a.kind = CredentialKind::GuestDevice;
        a.credentialKey = "device";
        account = *storage.CreateAccount(a);
    }
    {
        // The file as the version before relations left it.
        SqliteDb db(file);
        // Takes out the tables that version 2 did not have and sets the version back, so that the
        // next open has to migrate.
        db.Exec("DROP TABLE match_players");
        db.Exec("DROP TABLE match_results");
        db.Exec("DROP TABLE relations");
        db.Exec("PRAGMA user_version = 2");
    }
    SqliteStorage storage(file);
    EXPECT_TRUE(storage.FindAccount(account));
    EXPECT_TRUE(storage.ListRelations(account).empty());
    // Relating the account to itself satisfies the foreign key with a single account, which is
    // enough to show that the new table can be written.
    storage.SetRelations({{account, account, 4, ""}});
    EXPECT_EQ(storage.ListRelations(account).size(), 1u);
}

TEST(SqliteStorageOpenTest, TheLogIsCarriedIntoTheFileInTheBackground) {
    TestTempDir dir;
    auto file = dir.Path() / "db";
    SqliteStorage storage(file);
    // Returns nothing because ASSERT_TRUE needs a void function. A failure there leaves the
    // lambda, not the test around it.
    auto guests = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            NewAccount a;
            a.type = UserType::Guest;
            a.kind = CredentialKind::GuestDevice;
            a.credentialKey = "device-" + std::to_string(i);
            ASSERT_TRUE(storage.CreateAccount(a));
        }
    };
    guests(0, 50);
    // Nothing but the storage's own checkpointer moves the count.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return storage.CheckpointedFrames() > 0; }));
    // The second round of writes has to push the count past this value, which a checkpointer that
    // ran only once would not do.
    const uint64_t first = storage.CheckpointedFrames();
    guests(50, 50);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return storage.CheckpointedFrames() > first; }))
        << "it keeps running";
    EXPECT_TRUE(storage.FindCredential(CredentialKind::GuestDevice, "device-99"));
    // Opened while the first storage is still open on the same file.
    SqliteStorage again(file);
    EXPECT_TRUE(again.FindCredential(CredentialKind::GuestDevice, "device-0"));
}

TEST(SqliteStorageOpenTest, AnInMemoryDatabaseOpensAndKeepsAccounts) {
    // SQLite gives each plain ":memory:" connection a database of its own, which ends with the
    // connection.
    SqliteStorage storage(":memory:");
    NewAccount a;
    a.type = UserType::Guest;
    a.kind = CredentialKind::GuestDevice;
    a.credentialKey = "device";
    ASSERT_TRUE(storage.CreateAccount(a));
    EXPECT_TRUE(storage.FindCredential(CredentialKind::GuestDevice, "device"));
}

TEST(SqliteStorageOpenTest, ANewerSchemaIsRefused) {
    TestTempDir dir;
    auto file = dir.Path() / "db";
    {
        SqliteDb db(file);
        // Counted from CurrentVersion, so the test still holds when the schema moves on.
        db.Exec(("PRAGMA user_version = " + std::to_string(SqliteSchema::CurrentVersion() + 1)).c_str());
    }
    EXPECT_THROW(SqliteStorage storage(file), StorageError);
}

TEST(SqliteStorageOpenTest, AFileThatIsNotADatabaseIsRefused) {
    TestTempDir dir;
    auto file = dir.Path() / "db";
    // SQLite may not read the file until it is first used, so the constructor has to touch the
    // contents to notice. The file must not be empty either, because SQLite takes an empty file
    // for a new database.
    TestTempDir::WriteText(file, std::string(8192, 'x'));
    EXPECT_THROW(SqliteStorage storage(file), StorageError);
}

}  // namespace
