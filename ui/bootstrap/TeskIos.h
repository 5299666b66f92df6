#pragma once

#include <string>
#include <vector>

// Bridge to the iOS side of the application (background task and quit
// hooks, log). On every other platform the calls do nothing.
class TeskIos {
public:
    static void StartBgTask();
    static void EndBgTask();
    static void Quit();
    static void Log(const std::string& logString);
    static void DebugLog(const std::string& logString, const std::string& stackTrace, int type);
    static void SendMessage(const std::string& obj, const std::string& method, const std::string& msg);

private:
    static void Call(const std::string& function, const std::vector<std::string>& args);
};
