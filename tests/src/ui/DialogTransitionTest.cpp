// The show and dismiss transitions: alpha, panel scale and the active flags of panel and mask at
// times along each animation on the manual clock, with the game running and with its time scale at
// 0 (the animations follow unscaled time); when the hooks and logs run; and what a transition started
// during the other direction's animation does to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDialogs.h"
#include "engine/app/Screen.h"
#include "engine/loop/Runtime.h"
#include "engine/loop/Time.h"
#include "engine/ui/EventSystem.h"
#include "src/ui/DialogManager.h"

using namespace Engine;
using namespace UiTests;

namespace {

constexpr double kStep = 0.005;

struct Sample {
    double at; // seconds since the transition started
    float alpha;
    float scale;
    bool panelActive;
    bool maskActive;
};

// Runs the clock to each sample's time and compares.
void ExpectTimeline(Runtime& runtime, ProbeDialog& dialog, const std::vector<Sample>& samples) {
    double now = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        if (s.at > now) runtime.RunFor(s.at - now, kStep);
        now = s.at;
        EXPECT_NEAR(dialog.alpha(), s.alpha, 0.006f);
        EXPECT_NEAR(dialog.panelScale(), s.scale, 0.006f);
        EXPECT_EQ(dialog.panelActive(), s.panelActive);
        EXPECT_EQ(dialog.maskActive(), s.maskActive);
    }
}

template <class T> T& ShownDialog() {
    T& dialog = *DialogManager::GetDialog<T>();
    dialog.events->clear();
    return dialog;
}

} // namespace

class DialogTransitions : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        RegisterAllDialogs();
        Time::SetTimeScale(GetParam());
    }
    Runtime runtime;
};

TEST_P(DialogTransitions, ShowTransitionsFollowTheirTimelines) {
    {
        SCOPED_TRACE("ShowImmediately");
        auto& dialog = ShownDialog<ImmediateDialog>();
        ExpectTimeline(runtime, dialog, {{0, 0, 1, false, true}}); // hidden after the wake set-up
        dialog.Show();
        ExpectTimeline(runtime, dialog, {{0, 1, 1, true, true}, {0.5, 1, 1, true, true}});
    }
    {
        SCOPED_TRACE("ShowWithFade");
        auto& dialog = ShownDialog<FadeDialog>();
        dialog.bgMaskCloseButton->gameObject().SetActive(false);
        dialog.Show();
        // Alpha on the library's default ease (out-quad): three quarters at half time; the mask comes at the end.
        ExpectTimeline(
            runtime, dialog,
            {{0, 0, 1, true, false}, {0.1, 0.75, 1, true, false}, {0.25, 1, 1, true, true}});
    }
    {
        SCOPED_TRACE("ShowWithScale");
        auto& dialog = ShownDialog<ScaleDestroyDialog>();
        dialog.Show();
        // Linear: scale 0.95 -> 1.01 over 0.22 s, then -> 1 by 0.33 s; alpha 0.8 -> 1 over the first 0.11 s.
        ExpectTimeline(runtime, dialog,
                       {{0, 0.8f, 0.95f, true, true},
                        {0.055, 0.9f, 0.965f, true, true},
                        {0.165, 1, 0.995f, true, true},
                        {0.22, 1, 1.01f, true, true},
                        {0.275, 1, 1.005f, true, true},
                        {0.4, 1, 1, true, true}});
    }
}

TEST_P(DialogTransitions, DismissTransitionsFollowTheirTimelines) {
    {
        SCOPED_TRACE("DismissImmediately");
        auto& dialog = ShownDialog<ImmediateDialog>();
        dialog.Show();
        dialog.Dismiss();
        ExpectTimeline(runtime, dialog, {{0, 0, 1, false, false}});
    }
    {
        SCOPED_TRACE("DismissWithFade");
        auto& dialog = ShownDialog<ScaleFadeDialog>();
        dialog.Show();
        runtime.RunFor(0.5, kStep);
        dialog.Dismiss();
        ExpectTimeline(
            runtime, dialog,
            {{0, 1, 1, true, true}, {0.05, 0.25f, 1, true, true}, {0.15, 0, 1, false, false}});
    }
    {
        SCOPED_TRACE("DismissWithScale");
        auto& dialog = ShownDialog<ScaleScaleDialog>();
        dialog.Show();
        runtime.RunFor(0.5, kStep);
        dialog.Dismiss();
        // Out-quad steps inside a linear sequence: the panel shrinks to 0.95 by 0.11 s and hides; alpha
        // then falls over 0.22 s, and at 0.33 s it is 0 and the mask goes.
        ExpectTimeline(runtime, dialog,
                       {{0, 1, 1, true, true},
                        {0.055, 1, 0.9625f, true, true},
                        {0.12, 0.911f, 0.95f, false, true},
                        {0.22, 0.25f, 0.95f, false, true},
                        {0.34, 0, 0.95f, false, false}});
        EXPECT_FALSE(dialog.IsDestroyed());
    }
}

TEST_P(DialogTransitions, DestroyingDismissalsReleaseTheDialog) {
    {
        SCOPED_TRACE("DismissWithScaleWithDestroy");
        auto& dialog = ShownDialog<ScaleDestroyDialog>();
        Ref<ScaleDestroyDialog> ref(dialog);
        auto events = dialog.events;
        dialog.Show();
        runtime.RunFor(0.5, kStep);
        dialog.Dismiss();
        ExpectTimeline(runtime, dialog,
                       {{0.12, 0.911f, 0.95f, false, true}, {0.3, 0.0186f, 0.95f, false, true}});
        EXPECT_TRUE(ref);
        EXPECT_EQ(*events, (std::vector<std::string>{"show", "display log"}));
        runtime.RunFor(0.05, kStep);
        EXPECT_FALSE(ref);
        // The hooks come last, after the release.
        EXPECT_EQ(*events, (std::vector<std::string>{"show", "display log", "dismiss (released)",
                                                     "dismiss log (released)"}));
    }
    runtime.RunFrames(1);
    {
        SCOPED_TRACE("DismissWithDestroy");
        auto& dialog = ShownDialog<DestroyDialog>();
        Ref<DestroyDialog> ref(dialog);
        GameObject* panel = &dialog.bgImageRect->gameObject();
        dialog.Show();
        dialog.Dismiss();
        // Released at once (the memory stays until the end of the frame).
        EXPECT_FALSE(ref);
        EXPECT_TRUE(dialog.HasBeDestroyed());
        EXPECT_FALSE(panel->activeSelf());
        // Its display is logged, its dismissal never.
        EXPECT_EQ(*dialog.events,
                  (std::vector<std::string>{"show", "display log", "dismiss (released)"}));
        runtime.RunFrames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(TimeScale, DialogTransitions, ::testing::Values(1.0, 0.0),
                         [](const auto& info) { return info.param == 0 ? "Paused" : "Running"; });

class DialogHooks : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllDialogs(); }
    Runtime runtime;
};

TEST_F(DialogHooks, HooksAndLogsRunAtOnceAndOnlyForAChangeOfState) {
    auto& dialog = ShownDialog<ScaleFadeDialog>();
    dialog.Dismiss(); // hidden: ignored
    EXPECT_TRUE(dialog.events->empty());
    dialog.Show();
    dialog.Show(); // showing: ignored
    EXPECT_EQ(*dialog.events, (std::vector<std::string>{"show", "display log"}));
    EXPECT_TRUE(dialog.IsShowing());
    dialog.Dismiss();
    dialog.Dismiss();
    EXPECT_EQ(*dialog.events,
              (std::vector<std::string>{"show", "display log", "dismiss", "dismiss log"}));
    EXPECT_FALSE(dialog.IsShowing());
}

TEST_F(DialogHooks, ADismissDuringTheShowStopsItWhereItStands) {
    auto& dialog = ShownDialog<ScaleScaleDialog>();
    dialog.Show();
    runtime.RunFor(0.1, kStep);
    const float scale = dialog.panelScale();
    const float alpha = dialog.alpha();
    EXPECT_NEAR(scale, 0.95f + 0.06f * 0.1f / 0.22f, 0.003f);
    EXPECT_NEAR(alpha, 0.8f + 0.2f * 0.1f / 0.11f, 0.003f);
    dialog.Dismiss();
    // The show's alpha never reaches 1: the dismissal keeps it until its own fade begins.
    runtime.RunFor(0.05, kStep);
    EXPECT_NEAR(dialog.alpha(), alpha, 1e-4f);
    // It shrinks from where the show left it (out-quad, 0.05 of 0.11 s).
    const float t = 0.05f / 0.11f;
    EXPECT_NEAR(dialog.panelScale(), scale + (0.95f - scale) * (1 - (1 - t) * (1 - t)), 0.003f);
    runtime.RunFor(0.5, kStep);
    EXPECT_EQ(dialog.alpha(), 0.0f);
    EXPECT_FALSE(dialog.panelActive());
}

TEST_F(DialogHooks, AShowDuringADestroyingDismissalKeepsTheSameDialog) {
    auto& dialog = ShownDialog<ScaleDestroyDialog>();
    Ref<ScaleDestroyDialog> ref(dialog);
    dialog.Show();
    runtime.RunFor(0.5, kStep);
    dialog.Dismiss();
    runtime.RunFor(0.2, kStep);
    dialog.Show();
    EXPECT_EQ(DialogManager::GetDialog<ScaleDestroyDialog>(), &dialog);
    runtime.RunFor(1.0, kStep);
    // The release never happened, nor the hooks that follow it; the dialog shows again.
    ASSERT_TRUE(ref);
    EXPECT_TRUE(dialog.IsShowing());
    EXPECT_EQ(dialog.alpha(), 1.0f);
    EXPECT_NEAR(dialog.panelScale(), 1.0f, 1e-4f);
    EXPECT_TRUE(dialog.panelActive());
    EXPECT_TRUE(dialog.maskActive());
    EXPECT_EQ(*dialog.events,
              (std::vector<std::string>{"show", "display log", "show", "display log"}));
}

TEST_F(DialogHooks, TheCloseAndMaskButtonsDismissAndTheObjectTakesItsClassName) {
    auto& dialog = ShownDialog<ScaleFadeDialog>();
    EXPECT_EQ(dialog.name(), "ScaleFadeDialog");
    for (Button* button : {dialog.closeButton.Get(), dialog.bgMaskCloseButton.Get()}) {
        dialog.Show();
        button->onClick.Raise();
        EXPECT_FALSE(dialog.IsShowing());
        EXPECT_EQ(button->name().rfind("ScaleFadeDialog___", 0), 0u) << button->name();
        runtime.RunFor(0.2, kStep);
    }
}

// A dialog that goes away takes every press with it: during its dismissal its buttons act no more,
// and at its end nothing of it, a full-screen element outside its panel and mask included (as the
// waiting dialog's), takes a press; a hidden dialog never did. Each kept (not released) class.
template <class T> void ExpectNoPressCaughtOnceDismissed(Runtime& runtime) {
    SCOPED_TRACE(T::kTypeName);
    Screen::SetSize(540, 960);
    T& dialog = ShownDialog<T>();
    GameObject& cover = GameObject::Create("Cover", &dialog.transform());
    RectTransform::Of(cover).SetAnchors({0, 0}, {1, 1});
    RectTransform::Of(cover).SetSizeDelta({0, 0});
    cover.AddComponent<Image>();
    const Vec2 centre{270, 480};
    auto caught = [&] {
        for (const RaycastResult& hit : EventSystem::Current().RaycastAll(centre))
            for (const Transform* t = &hit.gameObject->transform(); t; t = t->parent())
                if (&t->gameObject() == &dialog.gameObject()) return true;
        return false;
    };
    EXPECT_FALSE(caught()) << "a dialog never shown takes a press";
    dialog.Show();
    runtime.RunFor(1.0, kStep);
    EXPECT_TRUE(caught()) << "a showing dialog lets presses through";
    dialog.Dismiss();
    EXPECT_FALSE(dialog.closeButton->IsInteractable()) << "its buttons act during the dismissal";
    runtime.RunFor(1.0, kStep);
    EXPECT_FALSE(caught()) << "the dismissed dialog still takes presses";
    dialog.Show();
    EXPECT_TRUE(dialog.closeButton->IsInteractable()) << "shown again, its buttons stay dead";
    EXPECT_TRUE(caught());
}

TEST_F(DialogHooks, ADismissedDialogTakesNoPressAnywhere) {
    ExpectNoPressCaughtOnceDismissed<ImmediateDialog>(runtime);
    ExpectNoPressCaughtOnceDismissed<ScaleFadeDialog>(runtime);
    ExpectNoPressCaughtOnceDismissed<ScaleScaleDialog>(runtime);
    ExpectNoPressCaughtOnceDismissed<FadeDialog>(runtime);
}
