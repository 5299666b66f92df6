/*
 * Reads a script line by line, splits each line into words and calls the action registered under
 * the first word with the rest as arguments. The built-in actions drive the UI through the
 * UiDriver, and the waiting ones advance the program themselves by calling the host's stepFrame,
 * so nothing moves on between lines except what an action steps. An action that returns false ends
 * the run: with an error text that text is reported, without one the usage of the action is.
 */
#include "platform/testing/ScriptRunner.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "platform/testing/UiDriver.h"

namespace platform {

namespace {

// The whole word must be a finite number of zero or more. "2.5" gives 2.5; "5s" is refused because
// parsing stops before the end, and "inf", "nan" and "-1" are refused by the range checks.
std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0) return std::nullopt;
    return value;
}

std::string Join(const std::vector<std::string>& words, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < words.size(); ++i) text += (i == from ? "" : " ") + words[i];
    return text;
}

// "TEXT [SECONDS]": the trailing number is the time-out when there is more
// than one word.
void SplitTextAndSeconds(const std::vector<std::string>& args, std::string& text, double& seconds) {
    seconds = ScriptRunner::kDefaultWaitSeconds;
    size_t end = args.size();
    // With "Log in 5" the text is "Log in" and the time-out 5. A single word is always text, so
    // "5" alone waits for a 5 with the default time-out, and a text that ends in a number, such as
    // "Level 5", has to be quoted.
    if (args.size() > 1) {
        if (const auto given = ParseSeconds(args.back())) {
            seconds = *given;
            --end;
        }
    }
    text = Join(args, 0, end);
}

struct KeyName {
    std::string_view name;
    KeyCode key;
};

constexpr KeyName kKeyNames[] = {
    {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},
    {"Enter", KeyCode::Return},
    {"Escape", KeyCode::Escape},
    {"Esc", KeyCode::Escape},
    {"Back", KeyCode::Escape},
    {"Space", KeyCode::Space},
    {"Backspace", KeyCode::Backspace},
    {"Delete", KeyCode::Delete},
    {"LeftArrow", KeyCode::LeftArrow},
    {"RightArrow", KeyCode::RightArrow},
    {"UpArrow", KeyCode::UpArrow},
    {"DownArrow", KeyCode::DownArrow},
    {"LeftShift", KeyCode::LeftShift},
    {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl},
    {"RightControl", KeyCode::RightControl},
};

}  // namespace

ScriptRunner::ScriptRunner(UiDriver& driver, Host host) : _driver(&driver), _host(std::move(host)) {
    AddBuiltIns();
}

void ScriptRunner::AddAction(std::string name, std::string usage, Action action) {
    _actions[std::move(name)] = {std::move(usage), std::move(action)};
}

KeyCode ScriptRunner::ParseKey(std::string_view name) {
    for (const KeyName& entry : kKeyNames) {
        if (entry.name == name) return entry.key;
    }
    if (name.size() == 1) {
        if (name[0] >= '0' && name[0] <= '9') return DigitKey(name[0] - '0');
        return LetterKey(name[0]);
    }
    // "Alpha7" and "7" name the same digit key.
    if (name.size() == 6 && name.starts_with("Alpha") && name[5] >= '0' && name[5] <= '9')
        return DigitKey(name[5] - '0');
    // Relies on F1 to F12 having consecutive values: "F5" becomes F1 + 4. A lone "F" never gets
    // here, as the single-character case above takes it as a letter.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int number = 0;
        const auto [ptr, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
        if (ec == std::errc() && ptr == name.data() + name.size() && number >= 1 && number <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
    }
    return KeyCode::None;
}

std::optional<std::vector<std::string>> ScriptRunner::Split(std::string_view line, std::string& error) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        std::string word;
        // A quote groups only at the start of a word; inside one, as in ab"c, it is an ordinary
        // character. The closing quote ends the word even without a space after it, and "" gives
        // an empty word. There is no escape for a quote inside quotes.
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "a quote is not closed";
                return std::nullopt;
            }
            word = std::string(line.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool ScriptRunner::WaitFor(const std::function<bool()>& condition, double seconds) {
    // Headless time runs ahead of the wall clock, while what a script waits
    // for may take real time (servers answering): a wait fails only once
    // both clocks have passed its time-out.
    const double deadline = _host.now() + seconds;
    const auto wallDeadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before any frame runs, so one that already holds costs no frame.
    // With a time-out of 0 it is tested once and the wait fails without stepping.
    while (!condition()) {
        const bool isPastDeadline = _host.now() >= deadline;
        if (isPastDeadline && std::chrono::steady_clock::now() >= wallDeadline) return false;
        // Only the wall clock is still open at this point. The short sleep keeps the loop from
        // spinning at full speed while it waits for real time, yet frames go on so that answers
        // are still handled.
        if (isPastDeadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _host.stepFrame();
    }
    return true;
}

void ScriptRunner::AddBuiltIns() {
    AddAction("click", "click PATH", [this](const std::vector<std::string>& args, std::string& error) {
        // False with an empty error makes Run print the usage line. The built-ins use this for a
        // wrong number of arguments and set an error only for failures of the action itself.
        if (args.size() != 1) return false;
        if (_driver->Click(args[0])) return true;
        error = _driver->GetLastError();
        return false;
    });
    AddAction("type", "type PATH TEXT", [this](const std::vector<std::string>& args, std::string& error) {
        if (args.size() < 2) return false;
        // Unquoted words are joined again with single spaces, so a run of several spaces in the
        // script survives only inside quotes.
        if (_driver->Type(args[0], Join(args, 1, args.size()))) return true;
        error = _driver->GetLastError();
        return false;
    });
    AddAction("key", "key NAME", [this](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) return false;
        const KeyCode key = ParseKey(args[0]);
        if (key == KeyCode::None) {
            error = "no key is called " + args[0];
            return false;
        }
        _driver->PressKey(key);
        return true;
    });
    AddAction("wait-shown", "wait-shown PATH [SECONDS]",
              [this](const std::vector<std::string>& args, std::string& error) {
                  if (args.empty() || args.size() > 2) return false;
                  double seconds = kDefaultWaitSeconds;
                  if (args.size() == 2) {
                      const auto given = ParseSeconds(args[1]);
                      if (!given) return false;
                      seconds = *given;
                  }
                  // IsShown is asked anew after each frame, so the control may be created,
                  // activated or laid out while the wait is running.
                  if (WaitFor([&] { return _driver->IsShown(args[0]); }, seconds)) return true;
                  std::ostringstream out;
                  // Find tells the two causes apart: an object that is there but not drawn, and a
                  // path that leads to no active object.
                  out << args[0] << (_driver->Find(args[0]) ? " is not shown" : " does not exist")
                      << " after " << seconds << " s";
                  error = out.str();
                  return false;
              });
    AddAction("wait-text", "wait-text TEXT [SECONDS]",
              [this](const std::vector<std::string>& args, std::string& error) {
                  if (args.empty()) return false;
                  std::string text;
                  double seconds = 0.0;
                  SplitTextAndSeconds(args, text, seconds);
                  if (WaitFor([&] { return _driver->IsTextShown(text); }, seconds)) return true;
                  std::ostringstream out;
                  out << "\"" << text << "\" is not shown after " << seconds << " s";
                  error = out.str();
                  return false;
              });
    AddAction("expect-text", "expect-text PATH TEXT",
              [this](const std::vector<std::string>& args, std::string& error) {
                  if (args.size() < 2) return false;
                  const std::string expected = Join(args, 1, args.size());
                  const auto shown = _driver->GetText(args[0]);
                  if (shown && *shown == expected) return true;
                  // The checks go from the outside in: no object, then an object whose text
                  // differs, then an object that carries no text at all.
                  error = !_driver->Find(args[0]) ? "no active object " + args[0]
                          : shown ? args[0] + " shows \"" + *shown + "\", not \"" + expected + "\""
                                  : args[0] + " has no text";
                  return false;
              });
    AddAction("wait", "wait SECONDS", [this](const std::vector<std::string>& args, std::string&) {
        if (args.size() != 1) return false;
        const auto seconds = ParseSeconds(args[0]);
        if (!seconds) return false;
        // Like every wait, it lasts on both clocks: headless time runs ahead
        // of the wall clock, which servers and online timers go by.
        const double deadline = _host.now() + *seconds;
        const auto wallDeadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(*seconds);
        // At least one frame runs, even for "wait 0". If frames advance the host clock by 0.1 s
        // and take hardly any real time, "wait 1" passes its first deadline after about 10 frames;
        // the loop then keeps stepping, with a 1 ms sleep before each frame, until a real second
        // is over.
        do {
            if (_host.now() >= deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _host.stepFrame();
        } while (_host.now() < deadline || std::chrono::steady_clock::now() < wallDeadline);
        return true;
    });
    AddAction("screenshot", "screenshot FILE",
              [this](const std::vector<std::string>& args, std::string& error) {
                  if (args.size() != 1) return false;
                  if (!_host.screenshot) {
                      error = "screenshots need a window (run without --headless)";
                      return false;
                  }
                  return _host.screenshot(args[0], error);
              });
    AddAction("quit", "quit", [this](const std::vector<std::string>& args, std::string&) {
        if (!args.empty()) return false;
        // Only sets the flag; Run looks at it once the action has returned and ends with success.
        _quit = true;
        return true;
    });
}

ScriptRunner::Result ScriptRunner::Run(std::istream& script, const std::string& scriptName) {
    // Cleared here so that a runner whose last script ended with "quit" can run another one.
    _quit = false;
    std::string line;
    int number = 0;
    while (std::getline(script, line)) {
        // Skipped lines count too, so the number matches the line in the script file.
        ++number;
        std::string error;
        const auto words = Split(line, error);
        auto fail = [&](const std::string& why) {
            return Result{false, number, scriptName + ":" + std::to_string(number) + ": " + why, false};
        };
        if (!words) return fail(error);
        // The test is on the first word, so a comment may be indented. A "#" further along the
        // line is an ordinary argument.
        if (words->empty() || (*words)[0].starts_with("#")) continue;
        const auto it = _actions.find((*words)[0]);
        if (it == _actions.end()) return fail("unknown action \"" + (*words)[0] + "\"");
        const std::vector<std::string> args(words->begin() + 1, words->end());
        bool done = false;
        // A standard exception from an action, including those that scenes add, fails this line
        // with its text instead of leaving the run.
        try {
            done = it->second.action(args, error);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        if (!done) {
            // Two forms result, for example "demo:3: usage: click PATH" for wrong arguments and
            // "demo:3: click: Login is covered by Popup" for a tap that could not be made.
            return fail(error.empty() ? "usage: " + it->second.usage : (*words)[0] + ": " + error);
        }
        if (_quit) return Result{true, 0, "", true};
    }
    return Result{};
}

ScriptRunner::Result ScriptRunner::RunText(std::string_view script, const std::string& scriptName) {
    std::istringstream in{std::string(script)};
    return Run(in, scriptName);
}

}  // namespace platform
