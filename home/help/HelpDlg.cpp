/*
 * Connects the help panel's texts and buttons to the home scene and the client manager. Init has
 * to run first, because the report and how-to-play handlers call through the scene pointer it
 * stores. Leaving for the report panel closes this one beforehand, while the website and rules
 * buttons leave it open here.
 */
#include "home/help/HelpDlg.h"

#include "client/ClientManager.h"
#include "home/scene/HomeScene.h"
#include "platform/engine/object/GameObject.h"
#include "ui/helpers/TeskUui.h"

using namespace platform;

void HelpDlg::Init(GameObject& root, HomeScene& scene) {
    _root = &root;
    _scene = &scene;
    Transform& tf = root.GetTransform();
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_HELP");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt",
        [this] {
            // The root is looked up at click time, so a click after the object is gone closes
            // nothing.
            if (GameObject* object = _root.Get()) _scene->ClosePanel(*object);
        },
        "");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/ReportBt", [this] { OnReport(); }, "SID_REPORT");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/WebsiteBt",
        [] {
            if (ClientManager* m = ClientManager::Instance()) m->OpenWebsite();
        },
        "SID_WEBSITE");
    TeskUui::InitButton(
        tf, "Dialog/ContentPanel/HowToPlayBt", [this] { OnHowToPlay(); }, "SID_HOW_TO_PLAY");
    root.SetActive(false);
}

void HelpDlg::OnReport() {
    if (GameObject* object = _root.Get()) _scene->ClosePanel(*object);
    _scene->ShowReportUI();
}

void HelpDlg::OnHowToPlay() {
    _scene->OnHowToPlay();
}
