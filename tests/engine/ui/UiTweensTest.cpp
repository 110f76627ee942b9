// The interface's tween shortcuts move their values over time and stop with their target.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"

using namespace Engine;

TEST(UiTweens, FadeColourAndFillFollowTheClockAndStopWithTheirTarget) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
    Image& image = UiTest::ElementWith<Image>("Image", canvas.transform(), {0, 0}, {100, 100});
    image.SetColor(Color(1, 0, 0, 1));
    image.SetType(Image::Type::Filled);

    DOFade(group, 0.0f, 1.0).SetEase(Ease::Linear);
    DOFade(image, 0.0f, 1.0).SetEase(Ease::Linear);
    DOFillAmount(image, 0.0f, 1.0).SetEase(Ease::Linear);
    runtime.RunFor(0.5, 0.05);
    EXPECT_NEAR(group.alpha(), 0.5f, 0.06f);
    EXPECT_NEAR(image.color().a, 0.5f, 0.06f);
    EXPECT_EQ(image.color().r, 1.0f) << "a fade keeps the colour";
    EXPECT_NEAR(image.fillAmount(), 0.5f, 0.06f);
    runtime.RunFor(0.6, 0.05);
    EXPECT_EQ(group.alpha(), 0.0f);
    EXPECT_EQ(image.fillAmount(), 0.0f);

    DOColor(image, Color(0, 0, 1, 1), 1.0);
    runtime.RunFor(0.2, 0.05);
    Destroy(image.gameObject());
    // The tween of a destroyed image must not touch it (the sanitizers watch this run).
    runtime.RunFor(1.0, 0.05);
}
