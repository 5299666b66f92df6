/*
 * Builds and runs the simulated full-window advertisement. Create instantiates the template and
 * Init binds its parts; Update then adds up elapsed time, and Refresh derives the texts, the
 * progress bar and the button's visibility from it. Close and OnDestroy both end in Finish, which
 * reports the result a single time.
 */
#include <utility>

#include "client/ads/overlay/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include "framework/app/TeskMainThread.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "platform/engine/time/GameTime.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

namespace {

std::string KindSid(TeskAdType kind) {
    switch (kind) {
        case TeskAdType::Image:
            return "SID_AD_KIND_IMAGE";
        case TeskAdType::Reward:
            return "SID_AD_KIND_REWARD";
        default:
            return "SID_AD_KIND_VIDEO";
    }
}

int WholeSecondsLeft(float total, float elapsed) {
    return std::max(0, static_cast<int>(std::ceil(total - elapsed)));
}

}  // namespace

AdOverlay* AdOverlay::Create(GameObject& parent, const AdPresentation& ad,
                             IAdPresenter::ClosedCallback onClosed) {
    GameObject* root = parent.GetEngine().InstantiatePath(kTemplatePath, &parent);
    // The callback is dropped without being called here; the null return is the caller's only
    // signal.
    if (!root) return nullptr;
    AdOverlay& overlay = root->AddComponent<AdOverlay>();
    overlay.Init(ad, std::move(onClosed));
    return &overlay;
}

void AdOverlay::Init(const AdPresentation& ad, IAdPresenter::ClosedCallback onClosed) {
    _ad = ad;
    _onClosed = std::move(onClosed);
    GameObject& root = GetGameObject();
    // A broken template is reported by Bind; the overlay then lacks that part.
    auto setText = [&root](std::string_view path, const std::string& text) -> Text* {
        Text* txt = Bind<Text>(root, path);
        if (txt) txt->SetText(text);
        return txt;
    };
    setText("Header/NetworkTxt", TeskText::Format(TeskLang::Translate("SID_AD_FROM"), ad.network));
    if (Text* testTxt = setText("Header/TestTxt", TeskLang::Translate("SID_AD_TEST")))
        testTxt->GetGameObject().SetActive(ad.isTest);
    setText("Content/KindTxt", TeskLang::Translate(KindSid(ad.kind)));
    setText("Content/BodyTxt", TeskLang::Translate("SID_AD_SIM_BODY"));
    _countdownTxt = Bind<Text>(root, "Header/CountdownTxt");
    _skipHintTxt = Bind<Text>(root, "Footer/SkipHintTxt");
    _progressFill = Bind<RectTransform>(root, "Content/Progress/Fill");
    _closeBt = Bind<Button>(root, "Footer/CloseBt");
    _closeBtTxt = Bind<Text>(root, "Footer/CloseBt/Text");
    if (Button* bt = _closeBt.Get()) {
        // The click handler looks the overlay up again through this reference and does nothing
        // when it yields null, instead of holding a bare pointer.
        ObjectRef<AdOverlay> self(this);
        bt->OnClick().Add([self] {
            if (AdOverlay* overlay = self.Get()) overlay->Close();
        });
    }
    // Fills in the parts before the first Update. The shown seconds start at -1, which no
    // countdown value equals, so both texts are written now.
    Refresh();
}

void AdOverlay::Update() {
    if (_isFinished) return;
    // Unscaled time keeps the countdown running when the game's time scale is changed or set to
    // zero.
    _elapsedSec += GetEngine().GetTime().GetUnscaledDeltaTime();
    Refresh();
}

void AdOverlay::LateUpdate() {
    GameObject& self = GetGameObject();
    GameObject* parent = self.GetParent();
    // The order is touched only when something else has become the last sibling, not on every
    // frame.
    if (parent && &parent->GetChild(parent->GetChildCount() - 1) != &self) self.SetAsLastSibling();
}

void AdOverlay::Refresh() {
    const int secondsLeft = WholeSecondsLeft(_ad.durationSec, _elapsedSec);
    // Texts are rewritten only when the whole second changes. The count reaches 0 in the same
    // refresh in which IsEnded turns true, so the ended wording is not missed.
    if (secondsLeft != _shownSecondsLeft) {
        _shownSecondsLeft = secondsLeft;
        if (Text* txt = _countdownTxt.Get())
            txt->SetText(IsEnded() ? TeskLang::Translate("SID_AD_ENDED")
                                   : TeskText::Format(TeskLang::Translate("SID_AD_ENDS_IN"), secondsLeft));
        if (Text* txt = _closeBtTxt.Get())
            txt->SetText(TeskLang::Translate(IsEnded() ? "SID_AD_CLOSE" : "SID_AD_SKIP"));
    }
    const int skipLeft = WholeSecondsLeft(_ad.skipAfterSec, _elapsedSec);
    if (skipLeft != _shownSkipLeft) {
        _shownSkipLeft = skipLeft;
        if (Text* txt = _skipHintTxt.Get())
            txt->SetText(TeskText::Format(TeskLang::Translate("SID_AD_SKIP_IN"), skipLeft));
    }
    if (Text* txt = _skipHintTxt.Get()) txt->GetGameObject().SetActive(!IsSkippable());
    if (Button* bt = _closeBt.Get()) bt->GetGameObject().SetActive(IsSkippable());
    if (RectTransform* fill = _progressFill.Get()) {
        // A duration of zero shows a full bar and avoids the division. Otherwise 2 of 5 seconds
        // gives 0.4, used as the fill's right anchor.
        const float progress = _ad.durationSec > 0.0f ? std::min(1.0f, _elapsedSec / _ad.durationSec) : 1.0f;
        fill->SetAnchorMax(Vector2(progress, 1.0f));
    }
}

void AdOverlay::Close() {
    // With a duration of 5 and a skip time of 3, a call at 2 seconds is ignored, one at 3.5
    // reports Skipped and one at 5 reports Completed.
    if (_isFinished || !IsSkippable()) return;
    // Reporting comes before Destroy, so the Finish call in OnDestroy finds the overlay already
    // finished and adds no second Skipped.
    Finish(IsEnded() ? AdShowResult::Completed : AdShowResult::Skipped, false);
    GetGameObject().Destroy();
}

void AdOverlay::OnDestroy() {
    Finish(AdShowResult::Skipped, true);
}

void AdOverlay::Finish(AdShowResult result, bool isDeferred) {
    if (_isFinished) return;
    _isFinished = true;
    auto cb = std::exchange(_onClosed, nullptr);
    if (!cb) return;
    // The queued call owns the callback and the result and does not capture this, because the
    // overlay is being destroyed by the time it runs.
    if (isDeferred)
        TeskMainThread::QueueMain([cb = std::move(cb), result] { cb(result); });
    else
        cb(result);
}
