/*
 * Puts a visible face on the scripted ad engine of the base class. The constructor only fills in
 * the base's default load and show outcomes; the base then queues the callbacks and calls the
 * three On... hooks here, which build and remove the placeholder and the banner bar. Closing goes
 * the other way: the button calls PressClose, which asks the base to end the show, and the
 * placeholder stays until OnShowEnded. Between start and end of a show, the showing unit, the
 * placeholder and the saved time scale belong together.
 */
#include "sdk/ads/DesktopAdSdk.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/Screen.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Sdk::Ads {

namespace {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;
constexpr int kPlaceholderOrder = 32000;  // above every screen and dialog of the game
constexpr float kBannerHeightDp = 50;     // a phone banner's height
constexpr float kDotsPerInchOfOneDp = 96; // the desktop's logical pixel

// Counts the placeholder's seconds down on the unscaled clock, which runs while game time stands.
class PlaceholderCountdown : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::Text> label;
    double endsAt = 0;
    bool rewarded = false;

    void Update() override {
        if (!label) return;
        const double left = std::max(0.0, endsAt - Engine::Time::unscaledTime());
        // Rounds up, so 3.3 seconds left reads "4 s" and 0 appears only once the time is over.
        const int seconds = static_cast<int>(std::ceil(left));
        label->SetText(rewarded ? "Reward in " + std::to_string(seconds) + " s"
                                : "Closes in " + std::to_string(seconds) + " s");
    }
};

// With both anchors equal, size is the element's own size; with anchors apart, it is added to the
// span between them, so a zero size from {0, 0} to {1, 1} fills the parent.
Engine::RectTransform& Place(Engine::GameObject& object, Engine::Vec2 anchorMin,
                             Engine::Vec2 anchorMax, Engine::Vec2 position, Engine::Vec2 size) {
    Engine::RectTransform& rect = Engine::RectTransform::Of(object);
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

Engine::GameObject& RootCanvas(const std::string& name) {
    Engine::GameObject& root = Engine::GameObject::Create(name);
    // The canvas survives a scene change, so whoever creates it must also destroy it.
    Engine::DontDestroyOnLoad(root);
    auto& scaler = root.AddComponent<Engine::CanvasScaler>();
    scaler.SetReferenceResolution({kReferenceWidth, kReferenceHeight});
    scaler.SetMatchWidthOrHeight(0.5f);
    root.AddComponent<Engine::Canvas>().SetSortingOrder(kPlaceholderOrder);
    return root;
}

Engine::Text& AddText(Engine::GameObject& parent, const std::string& text, Engine::Vec2 position,
                      float size) {
    Engine::GameObject& object = Engine::GameObject::Create("Text", &parent.transform());
    Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {1000, size * 1.6f});
    Engine::Text& label = object.AddComponent<Engine::Text>();
    label.SetFont(Engine::FontLibrary::kDefaultFamily);
    label.SetFontSize(size);
    label.SetColor(Engine::Color::White());
    label.SetAlignment(Engine::TextAnchor::MiddleCenter);
    // A label lies over its parent's image; as a raycast target it would catch presses meant for
    // the Close button beneath.
    label.SetRaycastTarget(false);
    label.SetText(text);
    return label;
}

} // namespace

DesktopAdSdk::DesktopAdSdk(Options options) {
    defaultLoad.latency = options.fillSeconds;
    defaultLoad.network = "desktop-fake";
    defaultLoad.revenue = 0.0;
    defaultLoad.creative = "placeholder";
    defaultLoad.networkPlacement = "desktop";
    defaultShow = {ShowKind::Complete, options.rewardedSeconds};
    defaultInterstitialShow = ShowOutcome{ShowKind::Complete, options.interstitialSeconds};
    hostPause = true;
    // An empty or unknown preset matches no branch and leaves the normal outcomes set above.
    if (options.preset == "nofill") {
        // Only the answer changes: what the desktop source reports (a banner's revenue) is still
        // its own, zero from "desktop-fake".
        defaultLoad.fill = false;
        defaultLoad.code = ErrorCode::NoFill;
        defaultLoad.message = ErrorCodeName(ErrorCode::NoFill);
    } else if (options.preset == "fail-display") {
        defaultShow = {ShowKind::DisplayFail, 0, ErrorCode::DisplayError};
        // Interstitials have their own default, which wins over defaultShow, so it must be
        // replaced too or they would still show normally.
        defaultInterstitialShow = defaultShow;
    } else if (options.preset == "never-start") {
        // An empty delay, unlike a delay of 0, means that the start callback never comes.
        startDelay.reset();
    }
}

DesktopAdSdk::~DesktopAdSdk() {
    // The Close button's handler captures this object, so the placeholder must not be left behind.
    if (placeholder_) Engine::Destroy(placeholder_.Get());
    if (bannerBar_) Engine::Destroy(bannerBar_.Get());
}

DesktopAdSdk::Options DesktopAdSdk::FromEnvironment() {
    Options options;
    // getenv returns null for an unset variable; the preset then stays empty.
    if (const char* preset = std::getenv(kPresetVariable)) options.preset = preset;
    return options;
}

bool DesktopAdSdk::IsPlaceholderShowing() const { return static_cast<bool>(placeholder_); }
bool DesktopAdSdk::IsBannerBarShowing() const { return static_cast<bool>(bannerBar_); }

void DesktopAdSdk::PressClose() {
    // Only requests the end: the ad is hidden on the next delivery. With no ad showing, the press
    // does nothing.
    if (!showingUnit_.empty()) UserClose(showingUnit_);
}

void DesktopAdSdk::OnShowStarted(const std::string& adUnitId, bool rewarded, double seconds) {
    showingUnit_ = adUnitId;
    // Game time stands while the ad covers the game, as the paused app of a phone.
    savedTimeScale_ = Engine::Time::timeScale();
    // Must come after the scale is saved, or OnShowEnded would put back 0.
    Engine::Time::SetTimeScale(0);

    Engine::GameObject& root = RootCanvas("DesktopAdPlaceholder");
    placeholder_ = &root;
    Engine::GameObject& shade = Engine::GameObject::Create("Shade", &root.transform());
    Place(shade, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // A raycast target over the whole screen: the game below takes no press while the ad shows.
    shade.AddComponent<Engine::Image>().SetColor({0.08f, 0.08f, 0.12f, 0.94f});

    AddText(shade, "Test ad - not real", {0, 260}, 64);
    AddText(shade, rewarded ? "Watch to the end to earn the reward" : "An ad between games",
            {0, 140}, 40);
    auto& countdown = root.AddComponent<PlaceholderCountdown>();
    countdown.label = &AddText(shade, "", {0, 0}, 56);
    // Uses the unscaled clock because game time has just been stopped. The countdown is display
    // only; the end of the ad comes from the base class's queued callbacks.
    countdown.endsAt = Engine::Time::unscaledTime() + seconds;
    countdown.rewarded = rewarded;
    // Fills the empty label at once instead of leaving it blank until the component's first
    // update.
    countdown.Update();

    Engine::GameObject& close = Engine::GameObject::Create("Close", &shade.transform());
    Place(close, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -240}, {420, 140});
    close.AddComponent<Engine::Image>().SetColor({0.85f, 0.25f, 0.25f, 1});
    AddText(close, "Close", {0, 0}, 52);
    close.AddComponent<Engine::Button>().onClick.Subscribe([this] { PressClose(); });
}

void DesktopAdSdk::OnShowEnded(const std::string& adUnitId) {
    // Ignores an end for another unit, and also a repeated end for the same one: the id is cleared
    // below, so the time scale is not put back a second time over a newer value.
    if (adUnitId != showingUnit_) return;
    showingUnit_.clear();
    if (placeholder_) Engine::Destroy(placeholder_.Get());
    placeholder_ = nullptr;
    Engine::Time::SetTimeScale(savedTimeScale_);
}

// For example, a 96 dpi display gives 1 and a 144 dpi display 1.5.
float DesktopAdSdk::GetScreenDensity() const { return Engine::Screen::dpi() / kDotsPerInchOfOneDp; }

// The unit id is unused because one bar stands for whichever banner is shown.
void DesktopAdSdk::OnBannerShown(const std::string&, bool shown) {
    if (!shown) {
        if (bannerBar_) Engine::Destroy(bannerBar_.Get());
        bannerBar_ = nullptr;
        return;
    }
    // Showing again while the bar exists keeps it, so bars never stack up.
    if (bannerBar_) return;
    Engine::GameObject& root = RootCanvas("DesktopAdBanner");
    bannerBar_ = &root;
    // Measured in density-independent pixels, so the bar is as high as the game keeps free for it.
    auto* scaler = root.GetComponent<Engine::CanvasScaler>();
    // Replaces the reference-resolution scaling set by RootCanvas; one canvas unit is now one
    // density-independent pixel, so at density 1.5 the bar is 75 pixels high.
    scaler->SetUiScaleMode(Engine::CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(GetScreenDensity());
    Engine::GameObject& bar = Engine::GameObject::Create("Bar", &root.transform());
    // The pivot is the centre, so lifting the bar by half its height, 25 of 50, rests its lower
    // edge on the window's bottom; the anchors stretch it across the full width.
    Place(bar, {0, 0}, {1, 0}, {0, kBannerHeightDp / 2}, {0, kBannerHeightDp});
    bar.AddComponent<Engine::Image>().SetColor({0.5f, 0.5f, 0.5f, 1});
    AddText(bar, "Test banner - not real", {0, 0}, 16);
}

} // namespace Sdk::Ads
