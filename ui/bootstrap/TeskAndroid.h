#pragma once

#include <string>
#include <vector>

#include "framework/util/TeskHandle.h"

// Bridge to the Android activity. On every other platform the calls do
// nothing.
class TeskAndroid {
public:
    static inline TeskHandle _activityJo;

    // Keeps the current activity's handle.
    static void Init();
    static void Log(const std::string& logString);
    static void Pause();
    static void Resume();
    static void Quit();

private:
    static void Call(const std::string& method, const std::vector<std::string>& args);
};
