/*
 * Checks how the application starts: which persistent singletons ThaiChessInit::EnsureCreated
 * builds, in what order, and what they read from disk. A test first writes the config and
 * preference files it wants, then calls EnsureCreated, then uses Step to let a frame pass, since
 * queued work and destroyed objects are dealt with there. Singletons, the log and the bridges'
 * handle are static state, so the test that starts the log runs in a child process and the bridge
 * test resets the handle itself. The headless backend stands in for the platform and records
 * native calls.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/TeskAndroid.h"
#include "ui/bootstrap/TeskAppInitBehaviour.h"
#include "ui/bootstrap/TeskIos.h"
#include "ui/bootstrap/TeskMainThreadBehaviour.h"
#include "ui/bootstrap/TeskUShader.h"
#include "ui/bootstrap/ThaiChessInit.h"
#include "ui/bootstrap/ThaiChessOption.h"
#include "ui/pool/PoolManager.h"
#include "ui/popup/PopupManager.h"
#include "ui/resource/ImageManager.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// Keeps the scene's own root order, which lets a test compare it with the order of creation.
std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (GameObject* root : scene.GetRootObjects()) names.push_back(root->GetName());
    return names;
}

class BootstrapTest : public EngineFixture {
protected:
    void SetUp() override {
        // In this style the death-test child starts the program anew and runs the test from its
        // beginning, SetUp included, instead of going on from a fork of a process that may have
        // threads.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EngineFixture::SetUp();
        _persist = fs::path(Backend().GetSystem().GetPersistentDataPath());
    }

    // Has to be called before EnsureCreated, which reads the file; the same goes for WritePrefs.
    void WriteConfig(const std::string& text) {
        media_fixtures::WriteFile(_persist / "AppConfig.json", text);
    }
    void WritePrefs(const std::string& text) {
        media_fixtures::WriteFile(_persist / "_persist" / "pref.json", text);
    }

    // A death-test child skips the fixture's clean-up; its own directory goes here.
    [[noreturn]] void ExitChild(bool ok) {
        // std::exit does not destroy the fixture, so the application is released by hand before
        // its directory is deleted. The error_code overload keeps a failed removal from throwing,
        // and only the exit code tells the parent how the checks went.
        _app.reset();
        std::error_code error;
        fs::remove_all(_resources.Path(), error);
        std::exit(ok ? 0 : 1);
    }

    // Known only after the base SetUp has made the backend, so it is filled in there and not at
    // construction.
    fs::path _persist;
};

TEST_F(BootstrapTest, ASecondSingletonDestroysItsObjectAndTheFirstSurvivesSceneLoads) {
    media_fixtures::WriteFile(ResourcePath("Scene/Next.json"), std::string(R"({"objects": []})"));
    GetEngine().GetSceneLoader().RegisterScene("Next", "Scene/Next");
    AudioManager& first = GetEngine().CreateObject("first").AddComponent<AudioManager>();
    GameObject& secondObject = GetEngine().CreateObject("second");
    AudioManager& second = secondObject.AddComponent<AudioManager>();
    // The reference tells marked from gone: the object counts as destroyed at once, yet the
    // reference turns empty only after the frame below.
    ObjectRef<GameObject> secondRef(secondObject);
    EXPECT_EQ(AudioManager::Instance(), &first);
    EXPECT_TRUE(first.IsInstance());
    EXPECT_FALSE(second.IsInstance());
    EXPECT_TRUE(secondObject.IsDestroyed());

    GetEngine().GetSceneLoader().LoadScene("Next");
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AudioManager::Instance(), &first);
    // The first object was made by a plain CreateObject, so the singleton itself must have moved
    // it to the persistent scene; otherwise loading Next would have taken it away.
    EXPECT_EQ(&first.GetGameObject().GetScene(), &GetEngine().GetPersistentScene());
    // Asking for an instance does not create one: none was added here, so the answer is null.
    EXPECT_EQ(ThaiChessOption::Instance(), nullptr);
}

TEST_F(BootstrapTest, TheSingletonsAreCreatedInOrderAndOnlyOnce) {
    ThaiChessInit::EnsureCreated(GetEngine());
    // The UI toolkit's event system comes first: the popup manager needs it.
    EXPECT_EQ(RootNames(GetEngine().GetPersistentScene()),
              (std::vector<std::string>{"ThaiChessInit", "EventSystem", "TeskAppInit", "TeskMainThread",
                                        "AudioManager", "ImageManager", "PopupManager", "PoolManager"}));
    EXPECT_NE(TeskAppInit::Instance(), nullptr);
    EXPECT_NE(TeskMainThread::Instance(), nullptr);
    EXPECT_NE(AudioManager::Instance(), nullptr);
    EXPECT_NE(ImageManager::Instance(), nullptr);
    EXPECT_NE(PopupManager::Instance(), nullptr);
    EXPECT_NE(PoolManager::Instance(), nullptr);
    // The bootstrap also fills these static ids. The same property name gives the same id, so a
    // fresh lookup must match.
    EXPECT_EQ(TeskUShader::_mainTexId, Material::PropertyToID("_MainTex"));
    EXPECT_EQ(TeskUShader::_detailTexId, Material::PropertyToID("_DetailTex"));
    EXPECT_EQ(TeskUShader::_glossinessId, Material::PropertyToID("_Glossiness"));
    EXPECT_EQ(TeskUShader::_metallicId, Material::PropertyToID("_Metallic"));

    // A scene that carries its own ThaiChessInit: it goes and creates nothing.
    GameObject& again = GetEngine().CreateObject("ThaiChessInit");
    // The instance made by EnsureCreated is still there, so this one marks its own object
    // destroyed. After the frame the persistent scene still has its 8 roots and the active scene
    // has none.
    again.AddComponent<ThaiChessInit>();
    EXPECT_TRUE(again.IsDestroyed());
    Step();
    EXPECT_EQ(GetEngine().GetPersistentScene().GetRootCount(), 8u);
    EXPECT_EQ(RootNames(GetEngine().GetActiveScene()), std::vector<std::string>{});
}

// Work from another thread waits in a queue until a frame runs on the main thread, and keeps its
// order. The queue must accept work even before TeskMainThread exists.
TEST_F(BootstrapTest, WorkQueuedBeforeTheBootstrapRunsAtTheFirstFrameAfterIt) {
    std::vector<int> order;
    // Joined before the bootstrap, so both items are surely queued and the vector is not shared
    // between running threads.
    std::thread([&] {
        TeskMainThread::RunMain([&] { order.push_back(1); });
        TeskMainThread::RunMain([&] { order.push_back(2); });
    }).join();
    ThaiChessInit::EnsureCreated(GetEngine());
    EXPECT_TRUE(TeskMainThread::IsMainThread());
    EXPECT_TRUE(order.empty());
    Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Called on the main thread, RunMain runs the work at once, so 3 is there without another
    // Step.
    TeskMainThread::RunMain([&] { order.push_back(3); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// With no config the node is null and error logging stays off, but the base directory is still
// set, to the persistent path plus a slash, and the preferences are read from _persist below it.
TEST_F(BootstrapTest, WithoutAConfigFileThePreferencesStillLoad) {
    WritePrefs(R"({"lang": "th"})");
    ThaiChessInit::EnsureCreated(GetEngine());
    ASSERT_NE(TeskAppInit::Instance(), nullptr);
    EXPECT_EQ(TeskAppInit::Instance()->GetConfigNode(), nullptr);
    EXPECT_EQ(TeskAppInit::Instance()->GetBaseDirPath(), _persist.string() + "/");
    EXPECT_EQ(TeskPref::GetString("lang"), "th");
    EXPECT_FALSE(TeskLog::IsLevelLog(LogLevel::Error));
}

TEST_F(BootstrapTest, AConfigFileThatDoesNotParseIsTreatedAsMissing) {
    // The text breaks off after the colon, so it cannot be parsed.
    WriteConfig("{\"logInfo\": ");
    WritePrefs(R"({"lang": "en"})");
    ::testing::internal::CaptureStderr();
    // Runs between the start and end of the capture because the warning about the ignored file
    // goes to stderr during this call.
    ThaiChessInit::EnsureCreated(GetEngine());
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(TeskAppInit::Instance()->GetConfigNode(), nullptr);
    EXPECT_NE(stderrText.find("AppConfig.json is ignored"), std::string::npos);
    EXPECT_EQ(TeskPref::GetString("lang"), "en");
    EXPECT_NE(TeskMainThread::Instance(), nullptr);
}

// The child checks one whole run: the config is read, the log opens its directory, and a
// preference changed in memory reaches pref.json when the engine quits. Its results are gathered
// in one flag, because expectations failing in a child would not reach the parent; only the exit
// code does.
TEST_F(BootstrapTest, WithAConfigFileTheLogRunsAndQuittingSavesThePreferences) {
    WriteConfig(R"({"isTestMode": 1, "logInfo": {"dirPath": "Logs/", "logFlag": 8}})");
    // The log is process-wide and cannot restart once stopped: use a child.
    EXPECT_EXIT(
        {
            ThaiChessInit::EnsureCreated(GetEngine());
            const JsonNode* config = TeskAppInit::Instance()->GetConfigNode();
            bool ok = config && TeskJson::GetBoolInt(*config, "isTestMode");
            ok = ok && TeskLog::IsLevelLog(LogLevel::Error) && fs::is_directory(_persist / "Logs");
            TeskPref::SetString("lang", "th");
            Backend().RequestQuit();
            Step();
            ok = ok && GetEngine().HasQuit();
            const std::string saved = TestTempDir::ReadText(_persist / "_persist" / "pref.json");
            ok = ok && saved.find("\"th\"") != std::string::npos;
            ExitChild(ok);
        },
        ::testing::ExitedWithCode(0), "");
}

// The base path is the data path with /../ added and left unresolved: Game/Assets gives
// Game/Assets/../, so the preferences directory appears as Game/_persist, beside Assets.
TEST_F(BootstrapTest, OnWindowsTheBaseDirectoryIsBesideTheDataFolder) {
    HeadlessOptions options;
    options.platform = RuntimePlatform::WindowsEditor;
    options.dataPath = (_resources.Path() / "Game" / "Assets").string();
    // Replaces the engine made by SetUp, whose platform and data path were the defaults.
    MakeEngine(options);
    ThaiChessInit::EnsureCreated(GetEngine());
    EXPECT_EQ(TeskAppInit::Instance()->GetBaseDirPath(), options.dataPath + "/../");
    EXPECT_TRUE(fs::is_directory(_resources.Path() / "Game" / "_persist"));
}

// Each bridge looks at the current platform on every call and does nothing on a foreign one. The
// platform is switched twice while the engine runs, and the calls made on the wrong platform must
// leave no record.
TEST_F(BootstrapTest, TheNativeBridgesOnlyCallOutOnTheirOwnPlatform) {
    TeskAndroid::_activityJo = TeskHandle();
    // The activity is on offer from the start, so a handle that stays null shows that Init did not
    // ask for it, not that there was none.
    Backend().GetSystem().SetAndroidActivity(TeskHandle(42));
    TeskAndroid::Init();
    TeskAndroid::Log("linux");
    TeskIos::StartBgTask();
    EXPECT_TRUE(TeskAndroid::_activityJo.IsNull());
    EXPECT_TRUE(Backend().GetSystem().GetNativeCalls().empty());

    Backend().GetSystem().SetPlatform(RuntimePlatform::Android);
    TeskAndroid::Init();
    EXPECT_EQ(TeskAndroid::_activityJo.GetHandle(), 42);
    TeskAndroid::Log("hello");
    TeskAndroid::Pause();
    TeskIos::Quit();

    Backend().GetSystem().SetPlatform(RuntimePlatform::IPhonePlayer);
    TeskIos::EndBgTask();
    TeskIos::DebugLog("text", "stack", 3);
    TeskAndroid::Quit();
    using NativeCall = HeadlessSystem::NativeCall;
    // The list is exact and in call order: the first Log, StartBgTask and both Quit calls are
    // absent, and the number 3 arrives as text.
    EXPECT_EQ(Backend().GetSystem().GetNativeCalls(),
              (std::vector<NativeCall>{{"android", "_teskLog", {"hello"}},
                                       {"android", "_teskPause", {}},
                                       {"ios", "_teskEndBgTask", {}},
                                       {"ios", "_teskDebugLog", {"text", "stack", "3"}}}));
    // The handle is static and outlives the fixture, so it is cleared for later tests in the same
    // process.
    TeskAndroid::_activityJo = TeskHandle();
}

}  // namespace
