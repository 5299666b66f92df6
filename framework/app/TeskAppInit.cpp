/*
 * Prepares the application's paths, configuration, log and preferences, driven by the constructor
 * of the first live object. Start fixes the base path first, because the config, log and
 * preference paths are all built from it. OnQuit works in the opposite order, saving the
 * preferences while the log can still record a failure.
 */
#include "framework/app/TeskAppInit.h"

#include <exception>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "framework/lang/TeskPref.h"
#include "framework/log/TeskLog.h"
#include "framework/log/TeskLogInfo.h"

TeskAppInit::TeskAppInit(const TeskAppEnvironment& environment) {
    if (_instance) return;
    _instance = this;
    Start(environment);
}

TeskAppInit::~TeskAppInit() {
    // A later, inert object must not release the slot of the live one.
    if (_instance == this) _instance = nullptr;
}

void TeskAppInit::Start(const TeskAppEnvironment& environment) {
    const RuntimePlatform platform = environment.GetPlatform();
    if (platform == RuntimePlatform::WindowsPlayer || platform == RuntimePlatform::WindowsEditor) {
        _baseDirPath = environment.GetDataPath() + "/../";
    } else {
        _baseDirPath = environment.GetPersistentDataPath() + "/";
    }
    _persistDirPath = _baseDirPath + kPersistDirName;
    // With the error_code overload a failure is reported and start-up goes on, instead of throwing
    // out of the constructor.
    std::error_code error;
    std::filesystem::create_directories(_persistDirPath, error);
    if (error) std::cerr << "cannot create " << _persistDirPath << ": " << error.message() << "\n";

    LoadConfig();
    if (_configNode) StartLog();

    TeskPref::Init(_persistDirPath + kPrefFileName);
    TeskPref::Load();
}

void TeskAppInit::LoadConfig() {
    const std::string path = _baseDirPath + kConfigFileName;
    try {
        _configNode = TeskJson::ParseFromFile(path);
        // A file holding [1] parses but is dropped here, so GetConfigNode yields an object or
        // nullptr.
        if (_configNode && !_configNode->is_object()) {
            _configNode.reset();
            std::cerr << path << " is ignored: it does not hold a JSON object\n";
        }
    } catch (const std::exception& failure) {
        // Treated as missing: the client falls back to its built-in settings.
        _configNode.reset();
        std::cerr << path << " is ignored: " << failure.what() << "\n";
    }
}

void TeskAppInit::StartLog() {
    const JsonNode* logInfoNode = TeskJson::Find(*_configNode, "logInfo");
    TeskLogInfo logInfo = TeskLogInfo::CreateFromJson(logInfoNode ? *logInfoNode : JsonNode());
    // Plain joining: base "/app/" and dirPath "logs" give "/app/logs".
    logInfo.dirPath = _baseDirPath + logInfo.dirPath;
    TeskLog::LoadLogInfo(logInfo);
    TeskLog::Run();
}

void TeskAppInit::OnQuit() {
    try {
        TeskPref::Save();
    } catch (const std::exception& failure) {
        TeskLog::Log(LogLevel::Error, std::string("[TeskAppInit]\tpreferences not saved: ") + failure.what());
    }
    TeskLog::Destroy();
}
