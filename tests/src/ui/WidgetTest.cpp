// The small screen components, each driven on the manual clock: frame animation, spinner, blinking
// text, data-driven tween sequence, sinking button face, polygon hit area, rectangle mimic, safe-area
// shift, edition image, particle effects and play-once skeletal animations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/AnimationState.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkeletonData.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "src/ui/DifferentImgForWQ.h"
#include "src/ui/LoadingIndicator.h"
#include "src/ui/MovableButton.h"
#include "src/ui/ParticlePlayer.h"
#include "src/ui/PolygonButton.h"
#include "src/ui/SafeAreaPresenter.h"
#include "src/ui/SkeletalAnimationHelper.h"
#include "src/ui/TextAlphaAnimation.h"
#include "src/ui/UI2dAnimation.h"
#include "src/ui/UIMimic.h"
#include "src/ui/UITweenPresenter.h"

using namespace Engine;

namespace {

// Tests compare the returned pointers, not the pixels, so two calls give sprites that count as
// different even though both are one white pixel.
std::shared_ptr<Sprite> Pixel() {
    return Sprite::Create(Texture::FromPixels(1, 1, {255, 255, 255, 255}));
}

// A canvas without a scaler (canvas units are pixels) centred on the 540 x 960 surface.
GameObject& MakeCanvas() {
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    return canvas;
}

// Builds an object under parent with components wired by `wire` before they wake, as a template does.
template <class Wire>
GameObject& Build(Runtime& runtime, const std::string& name, Transform* parent, Wire wire) {
    GameObject* made = nullptr;
    // The callback has to run before Construct returns, since `made` is dereferenced right after
    // it. Fields set in `wire` are in place when the components wake, which matters for flags such
    // as autoPlay that are read at that moment.
    runtime.world().Construct([&] {
        made = &GameObject::Create(name, parent);
        wire(*made);
    });
    return *made;
}

} // namespace

TEST(UI2dAnimation, StepsOneFrameAPeriodAfterPlayAndWrapsOrStops) {
    struct Case {
        const char* name;
        bool forward, loop;
        std::vector<int> shown; // the frame shown after each period; -1 once it has completed
    };
    // The index is advanced before a sprite is shown: forward play counts from frame 0 and first
    // shows 1, backward play counts from frame 2 and also first shows 1. Playing once ends when
    // the next step would leave the range, so the wrap to 0 or 2 appears only in the looping
    // cases. The second -1 checks that a finished animation stays finished.
    const Case cases[] = {
        {"forward once: frames 1 and 2, then complete without frame 0",
         true,
         false,
         {1, 2, -1, -1}},
        {"forward looping", true, true, {1, 2, 0, 1}},
        {"backward once", false, false, {1, 0, -1}},
        {"backward looping", false, true, {1, 0, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A runtime per case, so that neither the clock nor the objects of one case carry over to
        // the next.
        Runtime runtime;
        std::vector<std::shared_ptr<Sprite>> frames{Pixel(), Pixel(), Pixel()};
        GameObject& object = Build(runtime, "Anim", nullptr, [&](GameObject& go) {
            auto& anim = go.AddComponent<UI2dAnimation>();
            anim.spriteFrames = frames;
            anim.forward = c.forward;
            anim.loop = c.loop;
        });
        auto& anim = *object.GetComponent<UI2dAnimation>();
        auto* image = object.GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        int completed = 0;
        anim.Play([&] { ++completed; });
        // This frame counts towards the first period, which is why the loop below runs just two
        // more for its first step.
        runtime.RunFrames(1, 0.02);
        EXPECT_EQ(image->sprite(), nullptr) << "the sprite does not change at once";
        std::shared_ptr<Sprite> last;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            const int expected = c.shown[i];
            // 20 fps: more than 0.05 s has gathered on the third frame of 0.02 s (one ran already).
            runtime.RunFrames(i == 0 ? 2 : 3, 0.02);
            if (expected >= 0) {
                EXPECT_EQ(image->sprite(), frames[expected]);
                last = image->sprite();
            } else {
                // `last` is the sprite of the latest step that showed one, so this fails if
                // completion clears the image or jumps to another frame.
                EXPECT_EQ(image->sprite(), last) << "no sprite change on completion";
                EXPECT_FALSE(anim.isPlaying());
            }
        }
        // Playing once must report its end exactly once, even though the run goes on after it; a
        // looping animation never reports one.
        EXPECT_EQ(completed, c.loop ? 0 : 1);
    }
}

TEST(UI2dAnimation, PlaysOnEnableWhenAskedAndStopsWhenDisabled) {
    Runtime runtime;
    GameObject& object = Build(runtime, "Anim", nullptr, [&](GameObject& go) {
        auto& anim = go.AddComponent<UI2dAnimation>();
        anim.spriteFrames = {Pixel(), Pixel()};
        anim.autoPlayOnEnable = true;
    });
    auto& anim = *object.GetComponent<UI2dAnimation>();
    // No frame has run yet: enabling the object while it is constructed is enough to start the
    // animation.
    EXPECT_TRUE(anim.isPlaying());
    object.SetActive(false);
    EXPECT_FALSE(anim.isPlaying());
    // The flag is cleared before the object is enabled again, so the next check shows that an
    // animation stopped by disabling does not resume by itself.
    anim.autoPlayOnEnable = false;
    object.SetActive(true);
    EXPECT_FALSE(anim.isPlaying());
    anim.Play();
    anim.StopPlay();
    EXPECT_FALSE(anim.isPlaying());
}

TEST(LoadingIndicator, TurnsEndlesslyAndHoldsStillWhilePaused) {
    Runtime runtime;
    GameObject& spinner = Build(runtime, "Spinner", nullptr,
                                [](GameObject& go) { go.AddComponent<LoadingIndicator>(); });
    auto& indicator = *spinner.GetComponent<LoadingIndicator>();
    // A turn takes one second, so 0.25 s gives 360 * 0.25 = 90 degrees, negative because the
    // spinner turns clockwise.
    runtime.RunFor(0.25, 0.01);
    EXPECT_NEAR(spinner.transform().localRotationZ(), -90,
                1.0f); // linear, a turn per second, clockwise
    runtime.RunFor(1.0, 0.01);
    EXPECT_NEAR(spinner.transform().localRotationZ(), -90, 1.0f); // restarted after the full turn
    indicator.Pause();
    const float held = spinner.transform().localRotationZ();
    runtime.RunFor(0.5, 0.01);
    EXPECT_EQ(spinner.transform().localRotationZ(), held);
    // Play continues from the held angle: another quarter second adds 90 degrees to it. A restart
    // from 0 would end near -90 instead.
    indicator.Play();
    runtime.RunFor(0.25, 0.01);
    EXPECT_NEAR(spinner.transform().localRotationZ(), held - 90, 1.0f);

    GameObject& still = Build(runtime, "Still", nullptr, [](GameObject& go) {
        // Set while the object is being built, because the component decides about starting on its
        // own as it comes alive; clearing it afterwards would be too late.
        go.AddComponent<LoadingIndicator>().autoPlay = false;
    });
    runtime.RunFor(0.5, 0.01);
    EXPECT_EQ(still.transform().localRotationZ(), 0.0f) << "without autoPlay it waits for Play";
    still.GetComponent<LoadingIndicator>()->Play();
    runtime.RunFor(0.5, 0.01);
    EXPECT_NEAR(still.transform().localRotationZ(), -180, 1.0f);
    // The spinner is destroyed in mid-turn and the clock runs on. No expectation follows: the run
    // has to get through without the turn touching the destroyed object.
    Destroy(still);
    runtime.RunFor(0.5, 0.01);
}

// One cycle lasts 3 s: fading out until 1 s, hidden until 2 s, fading back until 3 s. Out-quad
// covers 1 - 0.5 * 0.5 = 0.75 of the way by half time, so alpha is 0.25 in the middle of the
// fade-out and 0.75 in the middle of the way back.
TEST(TextAlphaAnimation, FadesOutWaitsAndFadesBackWhileEnabled) {
    Runtime runtime;
    GameObject& label = Build(runtime, "Blink", nullptr, [](GameObject& go) {
        go.AddComponent<Text>();
        go.AddComponent<TextAlphaAnimation>();
    });
    auto alpha = [&] { return label.GetComponent<Text>()->color().a; };
    runtime.RunFor(0.5, 0.01);
    EXPECT_NEAR(alpha(), 0.25f, 0.01f); // out-quad, half way through the 1 s fade-out
    runtime.RunFor(1.0, 0.01);
    EXPECT_EQ(alpha(), 0.0f); // 1.5 s: hidden for the show duration
    runtime.RunFor(1.0, 0.01);
    EXPECT_NEAR(alpha(), 0.75f, 0.01f); // 2.5 s: half way back
    runtime.RunFor(1.0, 0.01);
    EXPECT_NEAR(alpha(), 0.25f, 0.02f); // 3.5 s: looping, half way out again
    // Disabling freezes the text at its present alpha; it is neither shown fully again nor faded
    // to the end.
    label.GetComponent<TextAlphaAnimation>()->SetEnabled(false);
    const float held = alpha();
    runtime.RunFor(1.0, 0.01);
    EXPECT_EQ(alpha(), held);

    GameObject& quiet = Build(runtime, "Quiet", nullptr, [](GameObject& go) {
        go.AddComponent<Text>();
        // With playOnAwake off the text keeps its full alpha, as half a second of fading would
        // already have brought it down to 0.25.
        go.AddComponent<TextAlphaAnimation>().playOnAwake = false;
    });
    runtime.RunFor(0.5, 0.01);
    EXPECT_EQ(quiet.GetComponent<Text>()->color().a, 1.0f);
}

TEST(UITweenPresenter, PlaysItsModelsRelativeToWhereTheObjectStarted) {
    using Model = UITweenPresenter::CustomAnimationModel;
    using Type = UITweenPresenter::AnimationType;
    using Deal = UITweenPresenter::DealType;
    Runtime runtime;
    GameObject& canvas = MakeCanvas();
    GameObject& object = Build(runtime, "Badge", &canvas.transform(), [](GameObject& go) {
        RectTransform::Of(go).SetAnchoredPosition({10, 20});
        auto& presenter = go.AddComponent<UITweenPresenter>();
        presenter.delay = 0.5f;
        presenter.loopTimes = 2;
        // One pass lasts 3 s. The move fills the first second, the scale is inserted at 0.25 s and
        // ends at 0.75 s, the interval reaches to 2 s and the turn to 3 s. Inserting does not
        // lengthen the sequence, so the interval follows the move directly. With the delay and two
        // loops everything ends at 6.5 s.
        presenter.animationModels = {
            Model{Type::Move, {100, 0, 0}, 1, 0, Deal::Append, {}, Ease::Linear},
            Model{Type::Scale, {1, 1, 0}, 0.5f, 0.25f, Deal::Insert, {}, Ease::Linear},
            Model{Type::Move, {0, 0, 0}, 1, 0, Deal::AppendInterval, {}, Ease::Linear},
            Model{Type::Rotate, {0, 0, 90}, 1, 0, Deal::Append, {}, Ease::Linear},
        };
    });
    auto x = [&] { return object.transform().localPosition().x; };
    runtime.RunFor(0.4, 0.01);
    EXPECT_FLOAT_EQ(x(), 10) << "waits for its delay";
    runtime.RunFor(0.6, 0.01);  // 0.5 s into the sequence
    // Values are added to the start: half of 100 on top of x = 10 is 60. The scale is also half
    // done, (0.5 - 0.25) / 0.5, so it reads 1 + 0.5. At 100 units a second a frame of 0.01 s is
    // worth 1 unit, which the tolerance of 1.5 allows for.
    EXPECT_NEAR(x(), 60, 1.5f); // a frame either way: the delay timer ticks before the tweens
    EXPECT_NEAR(object.transform().localScale().x, 1.5f, 0.02f);
    // The move has ended at 10 + 100 = 110 and the turn has not begun, so this moment tells the
    // interval apart from its neighbours.
    runtime.RunFor(1.0, 0.01); // 1.5 s: the interval
    EXPECT_NEAR(x(), 110, 0.01f);
    EXPECT_NEAR(object.transform().localRotationZ(), 0, 0.01f);
    runtime.RunFor(1.0, 0.01); // 2.5 s: half the turn
    EXPECT_NEAR(object.transform().localRotationZ(), 45, 1.0f);
    // The second pass goes back to the start values. Were the loops to add up, x would be near 160
    // here instead of 60.
    runtime.RunFor(1.0, 0.01);  // 3.5 s: the second loop, from the start again
    EXPECT_NEAR(x(), 60, 1.5f); // a frame either way: the delay timer ticks before the tweens
    // 7 s have passed in all, half a second beyond the end, and the object keeps the end values of
    // the last pass.
    runtime.RunFor(3.0, 0.01);  // both loops done
    EXPECT_NEAR(x(), 110, 0.01f);
    EXPECT_NEAR(object.transform().localRotationZ(), 90, 0.01f);

    auto& presenter = *object.GetComponent<UITweenPresenter>();
    // Reset returns position, scale and rotation to what they were before the first play, not to
    // zero: x goes back to 10.
    presenter.Reset();
    EXPECT_FLOAT_EQ(x(), 10);
    EXPECT_FLOAT_EQ(object.transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(object.transform().localRotationZ(), 0);
    presenter.Play();
    runtime.RunFor(0.5, 0.01);
    presenter.Stop();
    const float stopped = x();
    runtime.RunFor(0.5, 0.01);
    EXPECT_EQ(x(), stopped);
}

TEST(UITweenPresenter, ATurnTakesTheShortWayUnlessAskedToGoBeyondAFullTurn) {
    using Model = UITweenPresenter::CustomAnimationModel;
    struct Case {
        UITweenPresenter::RotateMode mode;
        float end;
    };
    // 270 degrees is the same direction as -90. Fast takes the quarter turn backwards and ends at
    // -90, while FastBeyond360 covers the full 270 and the rotation reads 270, so the angle is not
    // folded into a half turn either way.
    for (const Case& c : {Case{UITweenPresenter::RotateMode::Fast, -90},
                          Case{UITweenPresenter::RotateMode::FastBeyond360, 270}}) {
        Runtime runtime;
        GameObject& object = Build(runtime, "Turn", nullptr, [&](GameObject& go) {
            go.AddComponent<UITweenPresenter>().animationModels = {
                Model{UITweenPresenter::AnimationType::Rotate,
                      {0, 0, 270},
                      1,
                      0,
                      UITweenPresenter::DealType::Append,
                      c.mode}};
        });
        // The turn lasts 1 s; the extra time makes the check see the end value, whatever easing
        // the model has by default.
        runtime.RunFor(1.5, 0.01);
        EXPECT_NEAR(object.transform().localRotationZ(), c.end, 0.01f);
    }
}

TEST(MovableButton, TheFaceSitsUpAndDropsFlatInTheClickedColourWhilePressed) {
    Runtime runtime;
    GameObject& canvas = MakeCanvas();
    GameObject* face = nullptr;
    GameObject& object = Build(runtime, "Play", &canvas.transform(), [&](GameObject& go) {
        RectTransform::Of(go).SetSizeDelta({200, 80});
        go.AddComponent<Image>();
        face = &GameObject::Create("Face", &go.transform());
        // A deliberately wrong size: the button must override it. Anchors from (0, 0) to (1, 1)
        // with a size delta of 0 make the face as large as the 200 x 80 button.
        RectTransform::Of(*face).SetSizeDelta({10, 10});
        face->AddComponent<Image>();
        go.AddComponent<MovableButton>().foregroundObjects = {Ref<GameObject>(face)};
    });
    runtime.RunFrames(1);
    RectTransform& faceRect = RectTransform::Of(*face);
    EXPECT_EQ(faceRect.anchorMin(), Vec2(0, 0));
    EXPECT_EQ(faceRect.anchorMax(), Vec2(1, 1));
    EXPECT_EQ(faceRect.sizeDelta(), Vec2(0, 0));
    EXPECT_EQ(faceRect.anchoredPosition(), Vec2(0, 2));
    EXPECT_EQ(face->GetComponent<Image>()->color(), Color(1, 1, 1, 1));

    auto& button = *object.GetComponent<MovableButton>();
    PointerEventData press;
    // The handlers are called directly, without a pointer travelling through the event system.
    // Pressing removes the raise of 2 units and turns the face red at once, with no frame in
    // between; releasing restores both.
    button.OnPointerDown(press);
    EXPECT_EQ(faceRect.anchoredPosition().y, 0);
    EXPECT_EQ(face->GetComponent<Image>()->color(), Color(1, 0, 0, 1));
    EXPECT_TRUE(button.isPointerDown());
    button.OnPointerUp(press);
    EXPECT_EQ(faceRect.anchoredPosition().y, 2);
    EXPECT_EQ(face->GetComponent<Image>()->color(), Color(1, 1, 1, 1));
}

TEST(PolygonButton, DrawsNothingAndTakesPointsOnlyInsideItsPolygon) {
    Runtime runtime;
    GameObject& canvas = MakeCanvas();
    GameObject& object = Build(runtime, "Area", &canvas.transform(), [](GameObject& go) {
        RectTransform::Of(go).SetSizeDelta({100, 100});
        go.AddComponent<PolygonButton>();
        // A triangle with its base at the bottom of the 100 x 100 rectangle and its tip at the
        // middle of the top edge, so the two upper corners belong to the rectangle but not to the
        // polygon.
        go.AddComponent<PolygonCollider2D>().SetPoints({{-50, -50}, {50, -50}, {0, 50}});
    });
    runtime.RunFrames(1);
    auto& area = *object.GetComponent<PolygonButton>();
    EXPECT_EQ(area.mesh().currentVertCount(), 0);
    // The element is centred at screen pixel (270, 480).
    EXPECT_TRUE(area.Raycast({270, 480}));
    // Relative to the centre this is (-40, -45). The triangle is 47.5 wide to either side at that
    // height, so the point is just inside. The next one, (-45, 45), lies where just 2.5 to either
    // side are left, and the last, (130, 0), is outside the rectangle too.
    EXPECT_TRUE(area.Raycast({230, 435}));
    EXPECT_FALSE(area.Raycast({225, 525})) << "inside the rectangle, outside the triangle";
    EXPECT_FALSE(area.Raycast({400, 480}));
}

TEST(UIMimic, TakesTheTargetsPivotAndAnchorsOnceAndFollowsItsPlaceAndSize) {
    Runtime runtime;
    GameObject& canvas = MakeCanvas();
    GameObject& target = GameObject::Create("Target", &canvas.transform());
    RectTransform& targetRect = RectTransform::Of(target);
    targetRect.SetPivot({0, 1});
    targetRect.SetAnchors({0.2f, 0.2f}, {0.2f, 0.2f});
    targetRect.SetSizeDelta({40, 30});
    GameObject& follower = Build(runtime, "Shadow", &canvas.transform(), [&](GameObject& go) {
        RectTransform::Of(go);
        go.AddComponent<UIMimic>().target = &targetRect;
    });
    runtime.RunFrames(1);
    RectTransform& rect = RectTransform::Of(follower);
    EXPECT_EQ(rect.pivot(), Vec2(0, 1));
    EXPECT_EQ(rect.anchorMin(), Vec2(0.2f, 0.2f));
    // Place and size change after the follower has already copied the target once, so matching
    // values below prove that it keeps following.
    targetRect.SetAnchoredPosition({70, -15});
    targetRect.SetSizeDelta({64, 12});
    runtime.RunFrames(2);
    rect.ForceUpdate();
    EXPECT_EQ(rect.sizeDelta(), Vec2(64, 12));
    // World positions are compared because they are what must coincide on screen; for a rectangle
    // that is the place of its pivot, so the pivot taken over above is part of the match.
    EXPECT_NEAR(follower.transform().position().x, target.transform().position().x, 1e-3f);
    EXPECT_NEAR(follower.transform().position().y, target.transform().position().y, 1e-3f);
}

TEST(SafeAreaPresenter, MovesUpByAThirdOfTheHiddenTopAtWake) {
    Runtime runtime;
    // Set before the bar is built, since the shift is applied as the component wakes and no frame
    // runs before the checks.
    SafeArea::Current().SetProvider([] { return Rect(0, 0, 540, 900); }); // 60 pixels under a notch
    GameObject& canvas = MakeCanvas();
    GameObject& bar = Build(runtime, "TopBar", &canvas.transform(), [](GameObject& go) {
        RectTransform::Of(go).SetAnchoredPosition({5, 100});
        go.AddComponent<Pelk::Module::Localization::SafeAreaPresenter>();
    });
    // The surface is 960 high and the safe area ends at 900, which hides 60 pixels. The shift is
    // 0.3 of that, 18, so 100 becomes 118; an exact third would give 120. The x position is left
    // alone.
    EXPECT_NEAR(RectTransform::Of(bar).anchoredPosition().y, 118, 1e-4f);
    EXPECT_EQ(RectTransform::Of(bar).anchoredPosition().x, 5);
}

TEST(DifferentImgForWQ, ShowsTheNormalSprite) {
    Runtime runtime;
    auto normal = Pixel(), edition = Pixel();
    GameObject& object = Build(runtime, "Banner", nullptr, [&](GameObject& go) {
        auto& image = go.AddComponent<DifferentImgForWQ>();
        // Both sprites are set, and they are different objects, so the check shows which one is
        // chosen rather than which one is available.
        image.normalSprite = normal;
        image.wqSprite = edition;
    });
    runtime.RunFrames(1);
    EXPECT_EQ(object.GetComponent<Image>()->sprite(), normal);
}

TEST(ParticlePlayer, PlaysTheTypesSystemWhereAskedAndNothingForAnUnmappedType) {
    Runtime runtime;
    GameObject& effect = GameObject::Create("MergeEffect");
    auto& system = effect.AddComponent<ParticleSystem>();
    ParticlePlayer& player = *ParticlePlayer::Instance();
    player.particles[ParticlePlayer::ParticleType::MergeEffect] = &system;

    // No system was entered for this type, so the call must do nothing, and in particular not emit
    // from the system of another type.
    player.PlayOneShot(ParticlePlayer::ParticleType::None, {1, 2, 0});
    EXPECT_EQ(system.particleCount(), 0);
    player.PlayOneShot(ParticlePlayer::ParticleType::MergeEffect, {1, 2, 0});
    EXPECT_EQ(effect.transform().position(), Vec3(1, 2, 0));
    // Read right after the call with no frame run, so no particle has had time to die and the
    // second burst can be compared exactly.
    const int burst = system.particleCount();
    EXPECT_GT(burst, 0);
    player.PlayOneShot(ParticlePlayer::ParticleType::MergeEffect, {-3, 4, 0});
    EXPECT_EQ(effect.transform().position(), Vec3(-3, 4, 0));
    // The second call adds its particles to those of the first, giving twice the burst; it neither
    // clears nor restarts the system, even though the object has moved.
    EXPECT_EQ(system.particleCount(), 2 * burst);
    // The map still holds its entry for the destroyed system. PlayOneShot has to notice that the
    // target is gone instead of using it.
    Destroy(effect);
    player.PlayOneShot(ParticlePlayer::ParticleType::MergeEffect, {0, 0, 0}); // gone: nothing
}

TEST(SkeletalAnimationHelper, PlayOnceReportsTheEndAndOnlyTheFirstEvent) {
    auto data = std::make_shared<SkeletonData>();
    data->AddAnimation(
        {"pop", {Pixel(), Pixel(), Pixel(), Pixel()}, 10, {{"hit", 0.1f}, {"land", 0.3f}}});
    data->AddAnimation({"idle", {Pixel()}, 10, {}});
    AnimationState state;
    state.SetData(data);
    // A looping animation is current beforehand, so the checks after PlayOnce show that it
    // replaces the track and does not inherit the loop.
    state.SetAnimation(0, "idle", true);

    int finished = 0;
    std::vector<std::string> events;
    SkeletalAnimationHelper::PlayOnce(
        state, "pop", [&](const std::string& name) { events.push_back(name); },
        [&] { ++finished; });
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "pop");
    EXPECT_FALSE(state.GetCurrent(0)->loop());
    // The state is stepped by hand, without a runtime. Six steps make 0.6 s, past both events at
    // 0.1 and 0.3 s: "hit" is reported, "land" is not, and the end is reported once.
    for (int i = 0; i < 6; ++i) state.Update(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"hit"}));
    EXPECT_EQ(finished, 1);

    int done = 0;
    // This overload takes no event callback. The animation fires "hit" again, so an event handler
    // left over from the first call would add a second entry to `events`.
    SkeletalAnimationHelper::PlayOnce(state, "pop", [&] { ++done; });
    for (int i = 0; i < 6; ++i) state.Update(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(events.size(), 1u) << "the event handler removed itself";
    // An unknown name leaves the track as it was, with the finished "pop" still current.
    SkeletalAnimationHelper::PlayOnce(state, "no such animation", [&] { ++done; });
    EXPECT_EQ(state.GetCurrent(0)->animationName(), "pop");
}
