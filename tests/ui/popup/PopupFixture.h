/*
 * Base for the popup tests: the constructor prepares language and presentation on the headless
 * engine, and the helpers then give a test its popup manager and the event system of that same
 * engine.
 */
#pragma once

#include <gtest/gtest.h>

#include "framework/lang/TeskLang.h"
#include "platform/ui/event/EventSystem.h"
#include "support/HeadlessUiFixture.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/popup/PopupManager.h"

// The headless engine with the English table and the presentation
// installed.
class PopupFixture : public HeadlessUiFixture {
protected:
    explicit PopupFixture(RuntimePlatform platform = RuntimePlatform::LinuxPlayer)
        : HeadlessUiFixture(platform) {
        TeskLang::SetResourceDir(THAICHESS_RESOURCES_DIR);
        // Loaded before a test body runs, so labels translated there come from the English table.
        TeskLang::LoadLanguageResource("en");
        PresentationSetup::Install(engine);
    }

    PopupManager& MakePopupManager() {
        return engine.CreateObject("PopupManager").AddComponent<PopupManager>();
    }

    platform::EventSystem& Events() { return platform::EventSystem::Get(engine); }
};
