/*
 * Feeds pointer events into the input system and checks what game code sees frame by frame. Events
 * come from ScriptedInput or straight from Input::PushEvent and wait until RunFrames takes them
 * into a snapshot, which Update and the test then query through Input's static functions. Mouse
 * and touch share one primary pointer, read as mouse button 0 and mousePosition.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/loop/Runtime.h"

using namespace Engine;

namespace {

// What a behaviour's Update saw of the primary pointer.
struct Seen {
    bool down, held, up;
    Vec2 position;
    // Compares the three flags and the position together, so one EXPECT_EQ checks a whole frame.
    bool operator==(const Seen&) const = default;
};

// Samples the input from inside Update, so the test can compare what a behaviour saw during the
// frame with what remains afterwards.
class PointerWatcher : public MonoBehaviour {
public:
    Seen last{};
    void Update() override {
        last = {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                Input::mousePosition()};
    }
};

class InputTest : public ::testing::Test {
protected:
    Runtime rt;
    ScriptedInput input;
};

TEST_F(InputTest, ScriptedPressHoldMoveReleaseFrameByFrame) {
    auto& watcher = GameObject::Create("watcher").AddComponent<PointerWatcher>();
    struct Step {
        const char* what;
        std::function<void()> act;
        Seen expected;
    };
    // The steps form one continuous script and cannot be reordered: each runs its action and then
    // one frame, starting from the button state and position the previous step left behind.
    const Step steps[] = {
        {"idle", [] {}, {false, false, false, {0, 0}}},
        {"press", [&] { input.PressAt(100, 200); }, {true, true, false, {100, 200}}},
        {"held", [] {}, {false, true, false, {100, 200}}},
        {"moved while held", [&] { input.MoveTo(140, 180); }, {false, true, false, {140, 180}}},
        {"release", [&] { input.Release(); }, {false, false, true, {140, 180}}},
        {"after", [] {}, {false, false, false, {140, 180}}},
        // A tap quicker than a frame is held for the frame it began and lifted in the next, so
        // code that aims while held and acts on release still sees it.
        {"press and release in one frame",
         [&] {
             input.PressAt(10, 10);
             input.Release();
         },
         {true, true, false, {10, 10}}},
        {"the tap's release", [] {}, {false, false, true, {10, 10}}},
        {"after the tap", [] {}, {false, false, false, {10, 10}}},
        {"two taps in one frame",
         [&] {
             // These four calls take four frames to play out: press at 20, release with the
             // pointer already at 30, press at 30, release. Merging them would lose one of the
             // taps.
             input.PressAt(20, 20);
             input.Release();
             input.PressAt(30, 30);
             input.Release();
         },
         {true, true, false, {20, 20}}},
        {"the first tap's release; the pointer moves on and the second press waits",
         [] {},
         {false, false, true, {30, 30}}},
        {"the second tap", [] {}, {true, true, false, {30, 30}}},
        {"the second tap's release", [] {}, {false, false, true, {30, 30}}},
    };
    for (const Step& s : steps) {
        s.act();
        rt.RunFrames(1);
        EXPECT_EQ(watcher.last, s.expected) << s.what;
        // Asked again after the frame has finished, when the answer must still match what Update
        // saw.
        EXPECT_EQ(Input::GetMouseButton(0), s.expected.held)
            << s.what << ": the snapshot lasts the frame";
    }
}

TEST_F(InputTest, FirstFingerIsThePrimaryPointerAndLiftedFingersCountForTheirLastFrame) {
    using K = InputEvent::Kind;
    // Finger 7 goes down before finger 3, so it takes index 0 and the primary pointer: order of
    // arrival decides, not the id.
    Input::PushEvent(InputEvent::Touch(K::Down, 7, {50, 60}));
    Input::PushEvent(InputEvent::Touch(K::Down, 3, {300, 400}));
    rt.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));

    // The second finger moves and lifts: the primary pointer stays with the first.
    Input::PushEvent(InputEvent::Touch(K::Move, 3, {310, 410}));
    // The move and the lift of a finger already down fit in one frame, which reports Ended at the
    // lift position. The finger still counts in touchCount for that frame.
    Input::PushEvent(InputEvent::Touch(K::Up, 3, {320, 420}));
    Input::PushEvent(InputEvent::Mouse(K::Move, {1, 1})); // a stray mouse move does not steal it
    rt.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(320, 420));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(50, 60));

    Input::PushEvent(InputEvent::Touch(K::Move, 7, {55, 65}));
    Input::PushEvent(
        InputEvent::Mouse(K::Down, {1, 1})); // the left button cannot take a held primary
    rt.RunFrames(1);
    // Finger 3 ended in the previous frame and has now left the list.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::mousePosition(), Vec2(55, 65));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // A cancelled touch releases the primary pointer just as a lift does, but its phase reads
    // Canceled.
    Input::PushEvent(InputEvent::Touch(K::Cancel, 7, {56, 66}));
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    rt.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    // With no touches left even index 0 is out of range, so callers must check touchCount first.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, OtherMouseButtonsAreTheirOwn) {
    using K = InputEvent::Kind;
    // The last argument is the button index; the mouse events above leave it out and act as the
    // left button.
    Input::PushEvent(InputEvent::Mouse(K::Down, {5, 5}, 1));
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButton(0));
    Input::PushEvent(InputEvent::Mouse(K::Up, {5, 5}, 1));
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // An unknown button index gives false, unlike an unknown touch index, which throws.
    EXPECT_FALSE(Input::GetMouseButton(7)) << "unknown buttons are never pressed";
}

} // namespace

TEST_F(InputTest, AFingerTapQuickerThanAFrameBeginsInOneFrameAndEndsInTheNext) {
    using K = InputEvent::Kind;
    Input::PushEvent(InputEvent::Touch(K::Down, 4, {70, 80}));
    Input::PushEvent(InputEvent::Touch(K::Up, 4, {72, 82}));
    // Three events for one finger spread over three frames: Began, then Ended at (72, 82), then
    // Began again at (90, 95). The second press waits because a frame holds one phase per finger,
    // and the lift has to be seen first.
    Input::PushEvent(InputEvent::Touch(K::Down, 4, {90, 95})); // the same finger again
    rt.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    rt.RunFrames(1);
    // The count stays at 1: the queued second press is not listed as another touch beside the one
    // that is ending.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(72, 82));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    rt.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), Vec2(90, 95));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}
