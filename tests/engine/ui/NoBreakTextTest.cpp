// The <nobr> markup: a span that no line break enters, also when it is wider than its rectangle.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// Parses <nobr> markup into runs, then lays the same long sentence out with and without it. The
// first test checks the marked runs, the stray closing tag and parsing with markup off, where the
// tag itself stays text. The second compares heights in units of one measured line.
TEST(NoBreakText, NobrSpansAreMarkedAndTheirTagsLeaveTheText) {
    const Color base{0, 0, 0, 1};
    auto runs = RichText::Parse("a <nobr>b c</nobr> d</nobr>", base, false);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, U"a ");
    EXPECT_FALSE(runs[0].noBreak);
    EXPECT_EQ(runs[1].text, U"b c");
    EXPECT_TRUE(runs[1].noBreak);
    EXPECT_EQ(runs[2].text, U" d</nobr>") << "a close without an open stays text";
    EXPECT_FALSE(runs[2].noBreak);
    EXPECT_EQ(RichText::Parse("<nobr>x", base, false, false)[0].text, U"<nobr>x");
}

TEST(NoBreakText, LinesBreakOnlyAtNewLinesInsideANobrSpan) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Text& text = UiTest::ElementWith<Text>("Text", canvas.transform(), {0, 0}, {400, 100});
    text.SetFontSize(40);
    text.SetText("one");
    const float line = text.preferredHeight();
    const char* sentence = "A sentence long enough to need several lines in a narrow box";
    text.SetText(sentence);
    // Guards the checks below: without the tag this sentence must wrap, or a single line would
    // prove nothing.
    ASSERT_GE(text.preferredHeight(), 3 * line - 2);
    // The span is never closed, so it holds to the end of the text.
    text.SetText(std::string("<nobr>") + sentence);
    EXPECT_NEAR(text.preferredHeight(), line, 1.0f);
    text.SetText(std::string("<nobr>") + sentence + "\n" + sentence);
    EXPECT_NEAR(text.preferredHeight(), 2 * line, 2.0f);
}

} // namespace
