#pragma once

#include <optional>
#include <string>

#include "framework/app/TeskAppEnvironment.h"
#include "framework/json/TeskJson.h"

// Start-up of the application's files: the base and persistent directories,
// the configuration "AppConfig.json", the log and the preference store.
//
// The first object becomes the instance and runs the start-up step at once;
// a later one while it lives does nothing.
class TeskAppInit {
public:
    static constexpr const char* kConfigFileName = "AppConfig.json";
    static constexpr const char* kPersistDirName = "_persist/";
    static constexpr const char* kPrefFileName = "pref.json";

    static TeskAppInit* Instance() { return _instance; }

    // Start-up step:
    // 1. base directory = persistent-data directory + "/" (Windows player and
    //    editor: data directory + "/../");
    // 2. persistent directory = base + "_persist/", created when missing;
    // 3. configuration = base + "AppConfig.json"; none when the file is
    //    missing, and also none when it cannot be read, does not parse or is
    //    not a JSON object (reported on standard error: no log runs yet);
    // 4. with a configuration, the log starts from its "logInfo", the log
    //    directory taken relative to the base directory;
    // 5. the preference store loads base + "_persist/pref.json".
    explicit TeskAppInit(const TeskAppEnvironment& environment);
    ~TeskAppInit();
    TeskAppInit(const TeskAppInit&) = delete;
    TeskAppInit& operator=(const TeskAppInit&) = delete;

    bool IsInstance() const { return _instance == this; }

    // The parsed configuration, or nullptr when there is none.
    const JsonNode* GetConfigNode() const { return _configNode ? &*_configNode : nullptr; }
    // Ends with "/".
    const std::string& GetBaseDirPath() const { return _baseDirPath; }
    const std::string& GetPersistDirPath() const { return _persistDirPath; }

    // Quit step: saves the preferences, then stops the log.
    void OnQuit();

private:
    void Start(const TeskAppEnvironment& environment);
    void LoadConfig();
    void StartLog();

    static inline TeskAppInit* _instance = nullptr;

    std::string _baseDirPath;
    std::string _persistDirPath;
    std::optional<JsonNode> _configNode;
};
