#pragma once

#include <string>

#include "client/ads/AdPresenter.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

// The full-window advertisement of the simulated networks (template
// "UI/Ads/AdOverlay"): the network and kind, a countdown with a progress
// bar, and a button that appears once the viewer may skip. Closing before
// the countdown ends reports Skipped, after it Completed; the overlay then
// removes itself. Destroyed any other way (the scene changed under it) it
// reports Skipped on the next main-thread turn, so the game's flow goes on.
class AdOverlay : public platform::Component {
public:
    static constexpr const char* kTemplatePath = "UI/Ads/AdOverlay";

    // Builds the overlay over `parent`; null when the template cannot be built.
    static AdOverlay* Create(platform::GameObject& parent, const AdPresentation& ad,
                             IAdPresenter::ClosedCallback onClosed);

    void Init(const AdPresentation& ad, IAdPresenter::ClosedCallback onClosed);
    void Close();
    float GetElapsedSec() const { return _elapsedSec; }
    bool IsSkippable() const { return _elapsedSec >= _ad.skipAfterSec; }
    bool IsEnded() const { return _elapsedSec >= _ad.durationSec; }

protected:
    void Update() override;
    // A real advertisement covers the whole app: whatever the scene opens
    // meanwhile (a popup) stays below it.
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Refresh();
    void Finish(AdShowResult result, bool isDeferred);

    AdPresentation _ad;
    IAdPresenter::ClosedCallback _onClosed;
    float _elapsedSec = 0.0f;
    int _shownSecondsLeft = -1;
    int _shownSkipLeft = -1;
    bool _isFinished = false;
    platform::ObjectRef<platform::Text> _countdownTxt;
    platform::ObjectRef<platform::Text> _skipHintTxt;
    platform::ObjectRef<platform::Button> _closeBt;
    platform::ObjectRef<platform::Text> _closeBtTxt;
    platform::ObjectRef<platform::RectTransform> _progressFill;
};
