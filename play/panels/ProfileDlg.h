#pragma once

#include <functional>
#include <string>

#include "data/player/ChaStats.h"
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
    // Destroys the dialog once.
    void InternalDestroy();

private:
    void SetText(const std::string& path, const std::string& text);

    std::function<void()> _closeCb;
    bool _isDestroy = false;
};
