// The play scene online: the draw offer's countdown in both offer popups.
#include <cstdint>
#include <string>

#include "framework/lang/TeskText.h"
#include "play/scene/PlayScene.h"
#include "ui/popup/TeskUuiPopup.h"

void PlayScene::UpdateDrawCountdown(int64_t now) {
    if (_drawWaitEndTimeMs < 0) return;
    // The offer's expiry is a server time; now - delay is the server's now.
    const int64_t remaining = _drawWaitEndTimeMs + _hostClock.GetDelayTime() - now;
    int64_t seconds = 0;
    if (remaining >= 1000) {
        seconds = remaining / 1000;
    } else {
        // The host closes an unanswered offer; until then the popups stay
        // and show 0.
        _drawWaitEndTimeMs = -1;
    }
    const std::string text = TeskText::Format(Tr("SID_DRAW_IN_TIME"), seconds);
    for (TeskUuiPopup* popup : {_drawWaitPopup.Get(), _drawRespPopup.Get()}) {
        if (popup && popup->GetParam()._desc != text) popup->SetDesc(text);
    }
}

TeskUuiPopup* PlayScene::GetDrawWaitPopup() const {
    return _drawWaitPopup.Get();
}

TeskUuiPopup* PlayScene::GetDrawRespPopup() const {
    return _drawRespPopup.Get();
}
