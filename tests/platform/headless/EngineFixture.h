/*
 * Gives tests a headless engine and a component that journals its lifecycle callbacks. SetUp
 * builds the engine, the test changes objects or queues backend events, and Step runs a frame in
 * which queued and deferred work takes effect. Reported errors gather in _errors, which MakeEngine
 * does not clear when a test calls it again.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/headless/HeadlessEngine.h"
#include "support/TestTempDir.h"

// A headless engine over a temporary resources folder, collecting the
// engine's reported errors instead of printing them.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { MakeEngine(); }
    // Before the derived fixtures' members go: components may write into them.
    void TearDown() override { _app.reset(); }

    void MakeEngine(platform::HeadlessOptions options = {}) {
        // The old engine goes first, so two engines never share the folders or the error list.
        _app.reset();
        // Only empty paths are filled in; a path chosen by the caller is kept.
        if (options.resourcesPath.empty()) options.resourcesPath = _resources.Path().string();
        if (options.persistentDataPath.empty())
            options.persistentDataPath = (_resources.Path() / "persist").string();
        _app = std::make_unique<platform::HeadlessEngine>(options);
        // The message is a view, so it is copied into a string that outlives the call.
        GetEngine().SetErrorHandler([this](std::string_view message) { _errors.emplace_back(message); });
    }

    platform::Engine& GetEngine() { return _app->GetEngine(); }
    platform::HeadlessBackend& Backend() { return _app->GetBackend(); }
    void Step(float seconds = platform::HeadlessEngine::kFrameSeconds) { _app->Step(seconds); }
    std::filesystem::path ResourcePath(const std::string& relative) const {
        return _resources.Path() / relative;
    }

    // Declared before _app and so destroyed after it: the folder outlasts the engine that reads
    // from it.
    TestTempDir _resources;
    std::unique_ptr<platform::HeadlessEngine> _app;
    std::vector<std::string> _errors;
};

// Writes what happens to it into a shared journal as "name:Event".
class JournalComponent : public platform::Component {
public:
    // Keeps a pointer to the journal without owning it, so the journal must outlive the component,
    // including its OnDestroy.
    explicit JournalComponent(std::vector<std::string>& journal, std::string name = "c")
        : _journal(&journal), _name(std::move(name)) {}

    int updates = 0;

protected:
    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override { Write("Start"); }
    void Update() override {
        ++updates;
        Write("Update");
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Write(paused ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Write("Quit"); }

private:
    void Write(const std::string& event) { _journal->push_back(_name + ":" + event); }

    std::vector<std::string>* _journal;
    std::string _name;
};
