#pragma once

#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/input/KeyCode.h"

namespace platform {

class UiDriver;

// Runs a script of UI actions, one a line, through a UiDriver (the same
// driver as the UI tests, so every tap goes the real input path):
//
//   click PATH                  tap a control (fails when missing or covered)
//   type PATH TEXT              focus an input field and type TEXT
//   key NAME                    press a key (Escape, Return, Tab, A, Alpha1, F5 ...)
//   wait-shown PATH [SECONDS]   wait until the control is drawn (default 10 s)
//   wait-text TEXT [SECONDS]    wait until TEXT is shown anywhere on screen
//   expect-text PATH TEXT       the control shows exactly TEXT
//   wait SECONDS                let frames run for that long
//   screenshot FILE             save the picture (PNG)
//   quit                        stop here, successfully
//
// Empty lines and lines starting with "#" are skipped. A TEXT is the rest of
// the line, or one argument in double quotes ("Log in"). The first line that
// fails stops the run; the result names the line and why.
//
// Scenes add their own actions (the play scene: "square SQUARE") with
// AddAction before the run.
class ScriptRunner {
public:
    struct Host {
        // Runs one frame.
        std::function<void()> stepFrame;
        // Seconds on the clock that waits are measured in.
        std::function<double()> now;
        // Saves the next frame as PNG; false with the reason.
        std::function<bool(const std::string& path, std::string& error)> screenshot;
    };

    // The words after the action's name; return false with a reason to stop
    // the run.
    using Action = std::function<bool(const std::vector<std::string>& args, std::string& error)>;

    struct Result {
        bool ok = true;
        // 1-based line of the failure, 0 when the run succeeded.
        int line = 0;
        std::string message;
        bool quit = false;
    };

    static constexpr double kDefaultWaitSeconds = 10.0;

    ScriptRunner(UiDriver& driver, Host host);

    // Adds (or replaces) an action. `usage` is shown when its line is wrong.
    void AddAction(std::string name, std::string usage, Action action);
    bool HasAction(std::string_view name) const { return _actions.find(name) != _actions.end(); }

    Result Run(std::istream& script, const std::string& scriptName = "script");
    Result RunText(std::string_view script, const std::string& scriptName = "script");

    // Splits a line into words: whitespace separates, double quotes group.
    // None (with `error`) for an unterminated quote.
    static std::optional<std::vector<std::string>> Split(std::string_view line, std::string& error);
    // The key for a name ("Escape", "Return", "A", "Alpha1", "F5"), or None.
    static KeyCode ParseKey(std::string_view name);

    UiDriver& GetDriver() const { return *_driver; }
    const Host& GetHost() const { return _host; }
    // Runs frames until `condition` holds or `seconds` pass; false on timeout.
    bool WaitFor(const std::function<bool()>& condition, double seconds);

private:
    struct Entry {
        std::string usage;
        Action action;
    };

    void AddBuiltIns();

    UiDriver* _driver;
    Host _host;
    std::map<std::string, Entry, std::less<>> _actions;
    bool _quit = false;
};

}  // namespace platform
