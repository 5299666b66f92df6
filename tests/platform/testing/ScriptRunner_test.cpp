/*
 * Runs small text scripts against a UI canvas without a window and checks what the runner reports.
 * The fixture hands the runner a driver plus callbacks that step a frame and read the clock, so
 * waits in a script advance the simulated engine. Passing scripts must leave ok set; failing ones
 * must stop at the faulty line and give the script name, line number and reason in the message.
 * Scenes can extend the language through AddAction, and key names are checked without any canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/testing/ScriptRunner.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "tests/platform/ui/UiTestFixture.h"

using namespace platform;

namespace {

// A canvas with a button that changes a label, a field and a label that
// appears half a second after the button is pressed.
class ScriptRunnerTest : public UiTestFixture {
protected:
    // The callbacks step one frame and give the engine's time. The third is null, which is why the
    // screenshot command fails in the cases below.
    ScriptRunnerTest()
        : runner(driver,
                 {[this] { headless.Step(); }, [this] { return engine.GetTime().GetTime(); }, nullptr}) {
        MakeCanvas();
        Build(R"({"name": "Panel", "components": [{"type": "RectTransform", "stretch": true}], "children": [
          {"name": "OkBt", "components": [{"type": "RectTransform", "sizeDelta": [200, 60]},
            {"type": "Image"}, {"type": "Button"}]},
          {"name": "Label", "components": [{"type": "RectTransform", "anchoredPosition": [0, 200],
            "sizeDelta": [400, 40]}, {"type": "Text", "text": "Waiting"}]},
          {"name": "Later", "active": false, "components": [{"type": "RectTransform",
            "anchoredPosition": [0, -200], "sizeDelta": [400, 40]}, {"type": "Text", "text": "All done now"}]}
        ]})",
              engine.FindObject("Canvas"));
        // panel is captured by reference in both lambdas, so the object has to live as long as its
        // button and timer.
        GameObject& panel = *engine.FindObject("Canvas/Panel");
        Bind<Button>(panel, "OkBt")->OnClick().Add([&panel] {
            Bind<Text>(panel, "Label")->SetText("Pressed");
            // The delay is started on the panel, which is active; Later itself starts inactive and
            // is switched on only by this callback.
            panel.GetComponent<RectTransform>()->Invoke(0.5f,
                                                        [&panel] { panel.Find("Later")->SetActive(true); });
        });
        headless.Step();
    }

    ScriptRunner runner;
};

TEST_F(ScriptRunnerTest, ClicksWaitsAndChecksTexts) {
    // Comment lines and blank lines are allowed. wait-text finds a part of a text, "done now" in
    // "All done now", and its limit of 2 s leaves room for the 0.5 s delay after the click.
    const ScriptRunner::Result result = runner.RunText(R"(# press the button, then wait for the late text
expect-text Canvas/Panel/Label Waiting
click Canvas/Panel/OkBt
expect-text Canvas/Panel/Label Pressed

wait-text "done now" 2
wait-shown Canvas/Panel/Later 1
key Escape
wait 0.1
)");
    EXPECT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(result.quit);
}

struct FailingCase {
    const char* name;
    const char* script;
    const char* message;
};

class ScriptFailureTest : public ScriptRunnerTest, public ::testing::WithParamInterface<FailingCase> {};

TEST_P(ScriptFailureTest, StopsAtTheLineWithTheReason) {
    const ScriptRunner::Result result = runner.RunText(GetParam().script, "demo.script");
    EXPECT_FALSE(result.ok);
    // Each script fails on its second line. Comment lines and empty lines count too, as WrongPath
    // and TextNeverShown show.
    EXPECT_EQ(result.line, 2);
    EXPECT_EQ(result.message, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptFailureTest,
    ::testing::Values(
        FailingCase{"WrongPath", "# first\nclick Canvas/Panel/OkButton\nquit\n",
                    "demo.script:2: click: no active object Canvas/Panel/OkButton"},
        FailingCase{"HiddenControl", "wait 0\nclick Canvas/Panel/Later\n",
                    "demo.script:2: click: no active object Canvas/Panel/Later"},
        FailingCase{"WrongText", "click Canvas/Panel/OkBt\nexpect-text Canvas/Panel/Label Waiting\n",
                    "demo.script:2: expect-text: Canvas/Panel/Label shows \"Pressed\", not \"Waiting\""},
        FailingCase{"TextNeverShown", "\nwait-text Nowhere 0.2\n",
                    "demo.script:2: wait-text: \"Nowhere\" is not shown after 0.2 s"},
        FailingCase{"UnknownAction", "wait 0\ntap Canvas/Panel/OkBt\n",
                    "demo.script:2: unknown action \"tap\""},
        FailingCase{"UnknownKey", "wait 0\nkey Hyper\n", "demo.script:2: key: no key is called Hyper"},
        FailingCase{"MissingArgument", "wait 0\nclick\n", "demo.script:2: usage: click PATH"},
        FailingCase{"OpenQuote", "wait 0\nwait-text \"Pressed\n", "demo.script:2: a quote is not closed"},
        FailingCase{"NoWindowForScreenshots", "wait 0\nscreenshot out.png\n",
                    "demo.script:2: screenshot: screenshots need a window (run without --headless)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptRunnerTest, CoveredControlsAreNamedWithWhatCoversThem) {
    // Cover is added to the canvas after Panel and stretches over it, so its image lies on top and
    // takes the press meant for the button.
    Build(
        R"({"name": "Cover", "components": [{"type": "RectTransform", "stretch": true}, {"type": "Image"}]})",
        engine.FindObject("Canvas"));
    const ScriptRunner::Result result = runner.RunText("click Canvas/Panel/OkBt\n", "s");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "s:1: click: Canvas/Panel/OkBt is covered by Cover");
}

TEST_F(ScriptRunnerTest, QuitEndsTheRunEarly) {
    // The click would fail, since no object is called Nowhere; ok stays true only because quit
    // ends the script first.
    const ScriptRunner::Result result = runner.RunText("quit\nclick Nowhere\n");
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.quit);
}

TEST_F(ScriptRunnerTest, ScenesAddTheirOwnActions) {
    std::vector<std::string> squares;
    // An action reports failure by returning false and may put the reason in error; the runner
    // sets script name, line and action name before it, giving "p:1: square: e22 is no square".
    runner.AddAction("square", "square SQUARE",
                     [&](const std::vector<std::string>& args, std::string& error) {
                         if (args.size() != 1) return false;
                         if (args[0].size() != 2) {
                             error = args[0] + " is no square";
                             return false;
                         }
                         squares.push_back(args[0]);
                         return true;
                     });
    EXPECT_TRUE(runner.RunText("square e2\nsquare e4\n").ok);
    EXPECT_EQ(squares, (std::vector<std::string>{"e2", "e4"}));
    EXPECT_EQ(runner.RunText("square e22\n", "p").message, "p:1: square: e22 is no square");
}

TEST(ScriptRunnerKeys, NamesMapToKeys) {
    EXPECT_EQ(ScriptRunner::ParseKey("Escape"), KeyCode::Escape);
    EXPECT_EQ(ScriptRunner::ParseKey("Return"), KeyCode::Return);
    EXPECT_EQ(ScriptRunner::ParseKey("p"), KeyCode::P);
    EXPECT_EQ(ScriptRunner::ParseKey("7"), KeyCode::Alpha7);
    EXPECT_EQ(ScriptRunner::ParseKey("Alpha3"), KeyCode::Alpha3);
    EXPECT_EQ(ScriptRunner::ParseKey("F12"), KeyCode::F12);
    // A name the runner does not know gives None rather than an error.
    EXPECT_EQ(ScriptRunner::ParseKey("F13"), KeyCode::None);
    EXPECT_EQ(ScriptRunner::ParseKey("Hyper"), KeyCode::None);
}

}  // namespace
