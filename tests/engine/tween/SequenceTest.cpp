/*
 * Plays sequences of tweens through a Runtime, frame by frame, and checks the values, the order of
 * callbacks and the state of the handles. Chained calls place steps and callbacks on one timeline,
 * which then advances as the runtime runs frames; the tweens write to local variables and the
 * callbacks to a Log. Log.Take() empties the log, so each check covers the events since the one
 * before, and the order of runs and checks matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "TweenTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

using testing_support::LinearTo;
using testing_support::Log;

// 0.1 has no exact binary form, so frame times carry small rounding errors, and values in the
// middle of a tween are compared with a tolerance.
constexpr double kDt = 0.1;

class SequenceTest : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each starts with a Runtime of its own.
    Runtime rt;
};

// The timeline below, looked at after every frame of 0.1 s. Each step tweens its own value from
// 0 to 1 linearly; the events are the steps' starts, the sequence's callbacks and its completion.
//   a  Append          0.0 - 0.3
//   b  Append          0.3 - 0.5   after the end of a
//   c  Join            0.3 - 0.7   beside b
//      AppendInterval  0.7 - 0.9
//   d  Insert(0.1)     0.1 - 0.3
//   f  Join            0.1 - 0.2   beside d, the step added last
//      InsertCallback  0.4
//      AppendCallback  0.9
//   e  Append          0.9 - 1.0
struct Row {
    // Values and events are those found after this frame; an empty list demands that nothing was
    // called in it.
    int frame;
    float a, b, c, d, f, e;
    std::vector<std::string> events;
};

TEST_F(SequenceTest, TimelineFrameByFrame) {
    float a = 0, b = 0, c = 0, d = 0, f = 0, e = 0;
    Log log;
    // Logging the start shows when a step begins even while its value has not moved yet, as for b
    // and c in frame 3.
    auto step = [&](float& v, double duration, const char* name) {
        return LinearTo(v, 1, duration).OnStart(log.Add(std::string(name) + " start"));
    };
    // Append goes to the end of the whole timeline, not to the end of the step before: c ends at
    // 0.7, later than b at 0.5, so the interval covers 0.7 to 0.9. The later Insert at 0.1 and
    // callback at 0.4 lie inside the timeline and do not move its end, which is why e still starts
    // at 0.9.
    Sequence s = Sequence::Create()
                     .Append(step(a, 0.3, "a"))
                     .Append(step(b, 0.2, "b"))
                     .Join(step(c, 0.4, "c"))
                     .AppendInterval(0.2)
                     .Insert(0.1, step(d, 0.2, "d"))
                     .Join(step(f, 0.1, "f"))
                     .InsertCallback(0.4, log.Add("callback 0.4"))
                     .AppendCallback(log.Add("callback 0.9"))
                     .Append(step(e, 0.1, "e"))
                     .OnComplete(log.Add("complete"));

    const float third = 1.0f / 3, twoThirds = 2.0f / 3;
    // Frame 4 is time 0.4: b has run 0.1 of its 0.2 s and stands at 0.5, c 0.1 of 0.4 s and stands
    // at 0.25. Frame 11 lies past the end and must change and call nothing.
    const Row rows[] = {
        {1, third, 0, 0, 0, 0, 0, {"a start", "d start", "f start"}},
        {2, twoThirds, 0, 0, 0.5f, 1, 0, {}},
        {3, 1, 0, 0, 1, 1, 0, {"b start", "c start"}},
        {4, 1, 0.5f, 0.25f, 1, 1, 0, {"callback 0.4"}},
        {5, 1, 1, 0.5f, 1, 1, 0, {}},
        {6, 1, 1, 0.75f, 1, 1, 0, {}},
        {7, 1, 1, 1, 1, 1, 0, {}},
        {8, 1, 1, 1, 1, 1, 0, {}},
        {9, 1, 1, 1, 1, 1, 0, {"callback 0.9", "e start"}},
        {10, 1, 1, 1, 1, 1, 1, {"complete"}},
        {11, 1, 1, 1, 1, 1, 1, {}},
    };
    for (const Row& row : rows) {
        rt.RunFrames(1, kDt);
        SCOPED_TRACE(testing::Message() << "frame " << row.frame);
        EXPECT_NEAR(a, row.a, 1e-5);
        EXPECT_NEAR(b, row.b, 1e-5);
        EXPECT_NEAR(c, row.c, 1e-5);
        EXPECT_NEAR(d, row.d, 1e-5);
        EXPECT_NEAR(f, row.f, 1e-5);
        EXPECT_NEAR(e, row.e, 1e-5);
        EXPECT_EQ(log.Take(), row.events);
    }
    EXPECT_FALSE(s.IsActive());
}

// Two steps on the same colour with a pause between, and a step with an overshooting ease joined
// to the second: the second colour step starts from where the first left the colour, and the
// joined step passes through the OutBack points.
TEST_F(SequenceTest, LaterStepsStartFromTheValueEarlierStepsLeft) {
    Color line = Color::White();
    float scale = 0;
    auto lineTo = [&](Color end, double duration) {
        // The getter is asked when the step starts, not when it is built. Read at building time,
        // the second step would start from white and go to white, with no change to see.
        return Tween::To([&] { return line; }, [&](Color c) { line = c; }, end, duration)
            .SetEase(Ease::Linear);
    };
    Sequence::Create()
        .Append(lineTo(Color::Clear(), 0.2))
        .AppendInterval(0.5)
        .Append(lineTo(Color::White(), 0.2))
        .Join(Tween::To([&] { return scale; }, [&](float v) { scale = v; }, 1.0f, 0.2)
                  .SetEase(Ease::OutBack));
    rt.RunFor(0.2, kDt);
    EXPECT_EQ(line, Color::Clear());
    rt.RunFor(0.5, kDt); // 0.7: the pause is over, the second steps start
    EXPECT_EQ(line, Color::Clear());
    EXPECT_NEAR(scale, 0, 1e-6);
    // Half frames from here on: 0.05 of a 0.2 s step is a quarter, so the checks fall on 0.25, 0.5
    // and 0.75 of the OutBack curve, as in EaseTest.
    rt.RunFor(0.05, 0.05);
    EXPECT_NEAR(scale, 0.8174097, 1e-5); // OutBack at a quarter
    rt.RunFor(0.05, 0.05);
    EXPECT_NEAR(line.r, 0.5, 1e-5);
    EXPECT_NEAR(line.a, 0.5, 1e-5);
    EXPECT_NEAR(scale, 1.0876975, 1e-5); // OutBack at the half: past the end value
    rt.RunFor(0.05, 0.05);
    EXPECT_NEAR(scale, 1.0641366, 1e-5);
    rt.RunFor(0.05, 0.05);
    EXPECT_EQ(line, Color::White());
    // Compared exactly, although the curve was still above 1 at three quarters: a finished step
    // stands on its end value, not near it.
    EXPECT_EQ(scale, 1.0f);
}

TEST_F(SequenceTest, ASequenceCanBeAStepOfAnother) {
    float a = 0, b = 0;
    Log log;
    // Once appended, the inner sequence no longer plays by itself; its steps and callback run at
    // times counted from its place in the outer one.
    Sequence inner =
        Sequence::Create().Append(LinearTo(a, 1, 0.2)).AppendCallback(log.Add("inner callback"));
    Sequence::Create().Append(inner).Append(LinearTo(b, 1, 0.2)).OnComplete(log.Add("complete"));
    rt.RunFor(0.1, kDt);
    EXPECT_NEAR(a, 0.5, 1e-5);
    // At 0.3 s the inner sequence has ended, at 0.2 s, and b is halfway through its own 0.2 s.
    rt.RunFor(0.2, kDt);
    EXPECT_EQ(a, 1.0f);
    EXPECT_NEAR(b, 0.5, 1e-5);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"inner callback"});
    rt.RunFor(0.1, kDt);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"complete"});
}

TEST_F(SequenceTest, KillWithoutCompletingLeavesStepsWhereTheyAreAndRunsNoCallback) {
    float a = 0, b = 0;
    Log log;
    Sequence s = Sequence::Create()
                     .Append(LinearTo(a, 1, 0.4).OnComplete(log.Add("a complete")))
                     .AppendCallback(log.Add("callback"))
                     .Append(LinearTo(b, 1, 0.4))
                     .OnComplete(log.Add("complete"))
                     .OnKill(log.Add("kill"));
    rt.RunFor(0.2, kDt);
    s.Kill();
    // Longer than the 0.8 s of the whole timeline, so a sequence that was still running would have
    // finished both steps and logged its callbacks.
    rt.RunFor(1.0, kDt);
    EXPECT_NEAR(a, 0.5, 1e-5);
    EXPECT_EQ(b, 0);
    // OnKill is the one callback that runs; neither the step nor the sequence counts as completed.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"kill"});
}

TEST_F(SequenceTest, KillWithCompletingPlaysTheRestAtOnce) {
    float a = 0, b = 0;
    Log log;
    Sequence s = Sequence::Create()
                     .Append(LinearTo(a, 1, 0.4).OnComplete(log.Add("a complete")))
                     .AppendCallback(log.Add("callback"))
                     .Append(LinearTo(b, 1, 0.4).OnStart(log.Add("b start")))
                     .OnComplete(log.Add("complete"))
                     .OnKill(log.Add("kill"));
    rt.RunFor(0.2, kDt);
    // The rest of the timeline plays inside this call, with no frame in between. It keeps its
    // order: a completes, the callback runs, b starts and reaches its end, the sequence completes,
    // and OnKill comes last.
    s.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"a complete", "callback", "b start", "complete", "kill"}));
}

TEST_F(SequenceTest, ACallbackThatKillsItsSequenceStopsTheRest) {
    float a = 0, b = 0;
    // Declared ahead of the chain because the callback captures it by reference and needs it to
    // hold the sequence by the time it runs.
    Sequence s;
    Log log;
    s = Sequence::Create()
            .Append(LinearTo(a, 1, 0.2))
            .AppendCallback([&] { s.Kill(); })
            .AppendCallback(log.Add("after the kill"))
            .Append(LinearTo(b, 1, 0.2))
            .OnComplete(log.Add("complete"));
    // The frame at 0.2 s reaches both callbacks. The Kill in the first must hold back the second
    // within that same frame, along with b and the completion.
    rt.RunFor(1.0, kDt);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SequenceTest, PrependIntervalAndDelayPushEveryStepLater) {
    float a = 0;
    Log log;
    // PrependInterval shifts what is already placed, so the callback at 0 and the start of a move
    // to 0.3 on the timeline. The delay of 0.2 s passes before the timeline begins, which puts
    // them at 0.5 s and the middle of a at 0.6 s. OnStart runs as soon as the delay is over, at
    // 0.2 s, not with the first step.
    Sequence::Create()
        .InsertCallback(0, log.Add("callback 0"))
        .Append(LinearTo(a, 1, 0.2))
        .PrependInterval(0.3)
        .SetDelay(0.2)
        .OnStart(log.Add("start"));
    rt.RunFor(0.1, kDt);
    EXPECT_TRUE(log.Take().empty());
    rt.RunFor(0.1, kDt); // the delay is over
    EXPECT_EQ(log.Take(), std::vector<std::string>{"start"});
    rt.RunFor(0.3, kDt);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"callback 0"});
    EXPECT_EQ(a, 0);
    rt.RunFor(0.1, kDt);
    EXPECT_NEAR(a, 0.5, 1e-5);
}

TEST_F(SequenceTest, RestartLoopsRewindTheStepsAndRunTheCallbacksEachCycle) {
    float alpha = 1;
    Log log;
    // One cycle lasts 0.6 s: down in 0.2, a pause of 0.2, up in 0.2. Both steps drive the same
    // float, so the rewind has to restore its first value for the next cycle to look the same.
    Sequence s = Sequence::Create()
                     .InsertCallback(0, log.Add("cycle"))
                     .Append(LinearTo(alpha, 0, 0.2))
                     .AppendInterval(0.2)
                     .Append(LinearTo(alpha, 1, 0.2))
                     .SetLoops(2)
                     .OnComplete(log.Add("complete"));
    rt.RunFor(0.5, kDt);
    EXPECT_NEAR(alpha, 0.5, 1e-5);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"cycle"});
    rt.RunFor(0.1, kDt); // 0.6: the second cycle begins with the values the first began with
    EXPECT_EQ(alpha, 1.0f);
    // The frame that ends the first cycle also begins the second, so the callback at 0 has run
    // again by now.
    EXPECT_EQ(log.Take(), std::vector<std::string>{"cycle"});
    rt.RunFor(0.1, kDt);
    EXPECT_NEAR(alpha, 0.5, 1e-5);
    // From 0.7 s to 1.2 s, the end of the second cycle. Only the completion is logged, so no third
    // cycle began.
    rt.RunFor(0.5, kDt);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"complete"});
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
    float a = 0, b = 0;
    Sequence::Create()
        .Append(LinearTo(a, 1, 0.2))
        .Append(LinearTo(b, 1, 0.2))
        .SetLoops(2, LoopType::Yoyo);
    // One row per frame. On the way back the steps are undone in reverse order: b falls to 0
    // before a starts to move. The second loop ends at 0.8 s, in row eight, and the ninth frame
    // must leave the values at rest.
    const float expected[][2] = {{0.5f, 0}, {1, 0},    {1, 0.5f}, {1, 1}, {1, 0.5f},
                                 {1, 0},    {0.5f, 0}, {0, 0},    {0, 0}};
    for (const auto& row : expected) {
        rt.RunFrames(1, kDt);
        SCOPED_TRACE(testing::Message() << "time " << Time::time());
        EXPECT_NEAR(a, row[0], 1e-5);
        EXPECT_NEAR(b, row[1], 1e-5);
    }
}

TEST_F(SequenceTest, SequenceEaseWarpsItsTimelineWhileStepsKeepTheirOwn) {
    float a = 0;
    Log log;
    // The ease of the sequence turns elapsed time into a place on the timeline, and a, being
    // linear, shows that place directly. Without it a would be 0.5 after half a second, and the
    // callback at 0.75 would not have run.
    Sequence::Create()
        .Append(LinearTo(a, 1, 1.0))
        .InsertCallback(0.75, log.Add("at 0.75"))
        .SetEase(Ease::OutQuad);
    rt.RunFor(0.5, kDt); // OutQuad(0.5) = 0.75 of the timeline
    EXPECT_NEAR(a, 0.75, 1e-5);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"at 0.75"});
}

TEST_F(SequenceTest, ABoundSequenceStopsWithItsObjectAndStepsWhoseTargetDiesDoNothing) {
    GameObject& dialog = GameObject::Create("dialog");
    GameObject& piece = GameObject::Create("piece");
    float alpha = 0;
    Log log;
    // The two objects play different parts: piece is merely the target of a step, so its end costs
    // that step alone, while dialog is the link, and its end stops the whole sequence.
    Sequence s = Sequence::Create()
                     .Append(LinearTo(alpha, 1, 0.4))
                     .Join(DOScale(piece.transform(), 2.0f, 0.4))
                     .AppendCallback(log.Add("callback"))
                     .SetUpdate(true)
                     .SetLink(dialog);
    rt.RunFor(0.2, kDt);
    Destroy(piece); // the sequence goes on; the step on the dead piece does nothing
    rt.RunFor(0.1, kDt);
    EXPECT_NEAR(alpha, 0.75, 1e-5);
    EXPECT_TRUE(s.IsActive());
    Destroy(dialog);
    // Checked before another frame runs: the sequence ends within Destroy itself.
    EXPECT_FALSE(s.IsActive());
    rt.RunFor(0.5, kDt);
    // 0.75 is 0.3 of 0.4 s. The extra half second would have completed the step and reached the
    // callback had the sequence still been running.
    EXPECT_NEAR(alpha, 0.75, 1e-5);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(SequenceTest, BuildingMistakesAreReported) {
    float v = 0;
    Tween played = LinearTo(v, 1, 1.0);
    // A single frame is enough for a tween to begin playing on its own, and from then on no
    // sequence may take it in.
    rt.RunFrames(1, kDt);
    EXPECT_THROW(Sequence::Create().Append(played), std::logic_error); // already playing on its own

    Tween killed = LinearTo(v, 1, 1.0);
    killed.Kill();
    EXPECT_THROW(Sequence::Create().Append(killed), std::logic_error);

    Tween step = LinearTo(v, 1, 1.0);
    Sequence owner = Sequence::Create().Append(step);
    EXPECT_THROW(Sequence::Create().Append(step), std::logic_error); // belongs to another sequence
    // A sequence cannot hold itself as a step, as its length would then depend on itself.
    EXPECT_THROW(owner.Append(owner), std::logic_error);

    // Steps may be added until the sequence plays; after its first frame the timeline is fixed.
    rt.RunFrames(1, kDt);
    EXPECT_THROW(owner.AppendInterval(1), std::logic_error); // started
}

TEST_F(SequenceTest, StepsAreControlledThroughTheirSequence) {
    float v = 0;
    Tween step = LinearTo(v, 1, 1.0);
    Sequence s = Sequence::Create().Append(step);
    rt.RunFor(0.3, kDt);
    step.Kill(); // ignored: the sequence drives it
    step.Pause();
    rt.RunFor(0.2, kDt);
    EXPECT_NEAR(v, 0.5, 1e-5);
    // Still playing, and at 0.5 after five frames, so the Kill and Pause on the step itself
    // changed nothing. Its state follows the sequence instead: pausing s pauses the step, and
    // killing s ends it.
    EXPECT_TRUE(step.IsPlaying());
    s.Pause();
    EXPECT_FALSE(step.IsPlaying());
    s.Kill();
    EXPECT_FALSE(step.IsActive());
}

} // namespace
} // namespace Engine
