#pragma once

#include <functional>
#include <string>

namespace platform {
class GameObject;
}  // namespace platform

class GameApp;

// Walks the login scene of a running game client the way a player would
// (fields filled, buttons pressed) and saves a picture at each step.
class LoginWalk {
public:
    // The code of every captcha: the walk's data folder gives it to the
    // embedded servers ("embeddedTestCaptcha").
    static const char* const kTestCaptcha;

    LoginWalk(GameApp& app, std::string outDir, std::string lang)
        : _app(&app), _outDir(std::move(outDir)), _lang(std::move(lang)) {}

    // Terms, login panel, a failure popup, the sign-up dialog with its
    // captcha and the name dialog it leads to, the account chooser of the
    // simulated Google sign-in, the name dialog after it, then the home
    // scene.
    // False with the step that failed in GetError().
    bool Run();
    const std::string& GetError() const { return _error; }

private:
    bool WaitFor(const std::string& what, const std::function<bool()>& done, double seconds = 30.0);
    bool Shot(const std::string& name);
    bool Press(const std::string& path);
    bool Fill(const std::string& path, const std::string& text);
    bool IsShown(const std::string& path) const;
    bool Fail(std::string error);

    GameApp* _app;
    std::string _outDir;
    std::string _lang;
    std::string _error;
};
