#pragma once

#include <functional>
#include <string>

#include "data/player/ChaStats.h"
#include "play/panels/PlayPanelStack.h"
#include "ui/helpers/DlgBase.h"

namespace platform {
class GameObject;
}  // namespace platform

// A player's name, points and match counts, in a dialog made from
// "UI/ProfileDlg" under a canvas.
class ProfileDlg : public DlgBase {
public:
    static constexpr const char* kTemplatePath = "UI/ProfileDlg";

    // Creates the dialog, hidden, with empty texts; false when the template
    // is missing.
    bool Init(platform::GameObject& canvas, std::function<void()> closeCb);
    void UpdateUI(const std::string& name, const ChaStats& stats);
    void ShowDlg(bool isShow) { Show(isShow); }
    void OnClose() override;
    // On the canvas's panel stack while shown: the back key closes it.
    void Show(bool isShow) override;
    // Destroys the dialog once.
    void InternalDestroy();

private:
    void SetText(const std::string& path, const std::string& text);

    std::function<void()> _closeCb;
    PlayPanelStack _stacked;
    bool _isDestroy = false;
};
