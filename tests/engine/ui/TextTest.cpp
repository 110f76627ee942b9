// Texts: the rich-text markup the game's texts use, line layout (wrapping, line breaks, alignment),
// glyph fallback for Chinese, Japanese and Korean, and the reuse of the drawn image.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {
// Checks the parser and the text element separately. The parser test compares the runs from
// RichText::Parse with tables and needs no Runtime. The layout tests put a Text on a canvas,
// change one property at a time and read back its preferred size, mesh bounds, missing glyph count
// or drawn image. Heights are compared with the measured height of one line, so they do not depend
// on the exact metrics of the font.
const Color kBase{0.1f, 0.2f, 0.3f, 1};

struct Expected {
    std::string text;
    Color color;
    bool bold;
};

// Keeps one byte per code point, so a case with a character above 0x7F would not compare as UTF-8.
std::string Utf8Of(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) out.push_back(static_cast<char>(c)); // the cases below are ASCII
    return out;
}

// The smallest rectangle around all vertices, in the element's own space, so it can be compared
// with rect(). An empty mesh leaves the starting values and gives a width of about -2e9, which
// passes an upper limit; use it on texts that draw something.
Rect Bounds(const VertexHelper& vh) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UIVertex& v : vh.vertices()) {
        x0 = std::min(x0, v.position.x);
        y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x);
        y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

TEST(RichText, ColourAndBoldTagsSplitRunsAndOtherMarkupStaysText) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* input;
        bool markup;
        std::vector<Expected> runs;
    };
    // Closing a colour returns to the colour around it and leaves bold on, as the nested case
    // shows. Six hex digits give an opaque colour; eight end with the alpha, so 80 is 128/255,
    // about 0.502. A tag with an unknown colour stays text together with its closing tag.
    const Case cases[] = {
        {"plain", true, {{"plain", kBase, false}}},
        {"a<color=#FF0000>b</color>c",
         true,
         {{"a", kBase, false}, {"b", red, false}, {"c", kBase, false}}},
        {"<color=blue>[12:00:05]</color> ws msg",
         true,
         {{"[12:00:05]", blue, false}, {" ws msg", kBase, false}}},
        {"<color=#00FF0080>half</color>", true, {{"half", Color(0, 1, 0, 128 / 255.0f), false}}},
        {"<b>bold <color=red>red</color></b> x",
         true,
         {{"bold ", kBase, true}, {"red", red, true}, {" x", kBase, false}}},
        {"<b>unclosed", true, {{"unclosed", kBase, true}}},
        {"1 < 2 and <i>x</i>", true, {{"1 < 2 and <i>x</i>", kBase, false}}},
        {"<color=nonsense>x</color>", true, {{"<color=nonsense>x</color>", kBase, false}}},
        {"<b>x</b>", false, {{"<b>x</b>", kBase, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        auto runs = RichText::Parse(c.input, kBase, false, c.markup);
        // Also shows that tags at the start or end leave no empty runs. It has to stop here on a
        // mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(Utf8Of(runs[i].text), c.runs[i].text);
            // The tolerance is below one 8-bit step (1/255, about 0.0039), so a channel that is
            // off by one step fails.
            EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-3f);
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-3f);
            EXPECT_NEAR(runs[i].color.b, c.runs[i].color.b, 1e-3f);
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3f);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
        }
    }
}

TEST(TextLayout, WrapsAtTheRectangleWidthAndBreaksAtNewLines) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Text& text = UiTest::ElementWith<Text>("Text", canvas.transform(), {0, 0}, {400, 100});
    text.SetFontSize(40);
    text.SetText("one");
    float line = text.preferredHeight();
    ASSERT_GT(line, 30.0f);
    ASSERT_LT(line, 80.0f);

    text.SetText("one\ntwo");
    EXPECT_NEAR(text.preferredHeight(), 2 * line, 2.0f);
    text.SetLineSpacing(1.5f);
    // Spacing stretches the advance between lines, not the first line: 1 + 1.5 = 2.5 lines for two
    // lines, not 3.
    EXPECT_NEAR(text.preferredHeight(), 2.5f * line, 3.0f);
    // Back to plain spacing, because the heights below are counted in whole lines.
    text.SetLineSpacing(1);

    text.SetText("A sentence long enough to need several lines in a narrow box");
    // The preferred width ignores wrapping: it exceeds the 400 unit rectangle even with wrap on.
    // More than 800 units cannot fit on two lines of 400, hence at least three lines in the next
    // check.
    EXPECT_GT(text.preferredWidth(), 800.0f);
    EXPECT_GE(text.preferredHeight(), 3 * line - 2);
    EXPECT_LE(Bounds(text.mesh()).width, 400.0f) << "wrapped lines stay inside the rectangle";
    text.SetWrap(false);
    EXPECT_NEAR(text.preferredHeight(), line, 1.0f);

    // Japanese has no spaces: it wraps between characters.
    text.SetWrap(true);
    // Fifteen characters at size 40 take roughly 600 units when each is about as wide as the font
    // size, so one line of 400 cannot hold them.
    text.SetText(
        "\u65E5\u672C\u8A9E\u306E\u30C6\u30AD\u30B9\u30C8\u3092\u6298\u308A\u8FD4\u3057\u307E"
        "\u3059");
    EXPECT_GE(text.preferredHeight(), 2 * line - 2);
    EXPECT_LE(Bounds(text.mesh()).width, 400.0f);
}

TEST(TextLayout, ChineseJapaneseAndKoreanComeFromTheFallbackFontWithoutMissingGlyphs) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Text& text = UiTest::ElementWith<Text>("Text", canvas.transform(), {0, 0}, {1000, 200});
    const char* samples[] = {
        "Hello, world",
        "\u3053\u3093\u306B\u3061\u306F\u4E16\u754C", // Japanese
        "\u4F60\u597D\uFF0C\u4E16\u754C",             // Chinese
        "\uC548\uB155\uD558\uC138\uC694",             // Korean
        "Score \u5F97\u70B9 123",                     // mixed in one line
    };
    for (const char* sample : samples) {
        text.SetText(sample);
        // Called for its effect, not its result: it brings the glyphs up to date with the new text
        // before the count is read.
        text.mesh();
        EXPECT_EQ(text.missingGlyphCount(), 0) << sample;
        EXPECT_GT(text.preferredWidth(), 0.0f) << sample;
    }
    text.SetText("\uE000"); // a private-use code point no installed font draws
    text.mesh();
    // Exactly one, after the zeros above, shows that the counter does report a glyph that is
    // missing.
    EXPECT_EQ(text.missingGlyphCount(), 1);
}

TEST(TextLayout, AlignmentPlacesTheTextInItsRectangleAndTheImageIsReused) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Text& text = UiTest::ElementWith<Text>("Text", canvas.transform(), {0, 0}, {400, 200});
    text.SetFontSize(40);
    text.SetText("Hi");
    Rect r = text.rectTransform().rect(); // (-200, -100) to (200, 100)

    text.SetAlignment(TextAnchor::UpperLeft);
    Rect b = Bounds(text.mesh());
    // The y axis points up, so the upper edge is yMax and the lower one yMin.
    EXPECT_FLOAT_EQ(b.xMin(), r.xMin());
    EXPECT_FLOAT_EQ(b.yMax(), r.yMax());
    text.SetAlignment(TextAnchor::LowerRight);
    b = Bounds(text.mesh());
    EXPECT_FLOAT_EQ(b.xMax(), r.xMax());
    EXPECT_FLOAT_EQ(b.yMin(), r.yMin());
    text.SetAlignment(TextAnchor::MiddleCenter);
    b = Bounds(text.mesh());
    EXPECT_NEAR(b.center().x, 0, 0.01f);
    EXPECT_NEAR(b.center().y, 0, 0.01f);

    // The drawn image is kept while only the alpha changes; a new colour or text draws it again.
    auto image = text.mainTexture();
    ASSERT_NE(image, nullptr);
    text.SetColor(Color(0, 0, 0, 0.5f));
    text.mesh();
    auto afterRecolour = text.mainTexture();
    // Holds because the starting colour is not black; otherwise this step would change only the
    // alpha and keep the image.
    EXPECT_NE(afterRecolour, image);
    text.SetColor(Color(0, 0, 0, 0.2f));
    text.mesh();
    EXPECT_EQ(text.mainTexture(), afterRecolour);
    // The alpha travels in the vertex colours, which is why the image can stay the same while a
    // text fades.
    EXPECT_FLOAT_EQ(text.mesh().vertices().front().color.a, 0.2f);
    text.SetText("Ho");
    text.mesh();
    EXPECT_NE(text.mainTexture(), afterRecolour);
}

TEST(TextLayout, BoldInksHeavierInEveryScriptEvenWhenTheFontHasNoBoldFace) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    Text& text = UiTest::ElementWith<Text>("Text", canvas.transform(), {0, 0}, {1000, 200});
    text.SetFontSize(32);
    text.SetWrap(false);
    // The summed coverage of the drawn glyphs.
    auto ink = [&](bool bold) {
        // Sets the weight on every call, so the order of calls and the previous sample do not
        // matter.
        text.SetBold(bold);
        text.mesh();
        auto image = text.mainTexture();
        // Adds up the fourth byte of each pixel, its alpha. Without an image the sum stays 0,
        // which the check on the regular weight below catches.
        double sum = 0;
        if (image)
            for (size_t i = 3; i < image->pixels().size(); i += 4) sum += image->pixels()[i];
        return sum;
    };
    const char* samples[] = {
        "Merge",
        "\u30B9\u30B3\u30A2\u65B0\u8A18\u9332", // Japanese, from the fallback font
        "\u4F60\u597D\u4E16\u754C",             // Chinese
    };
    for (const char* sample : samples) {
        SCOPED_TRACE(sample);
        text.SetText(sample);
        double regular = ink(false), bold = ink(true);
        ASSERT_GT(regular, 0);
        // Relative to the same sample in regular weight, so dense and sparse scripts share one
        // limit: an ink sum of 1000 must grow beyond 1150.
        EXPECT_GT(bold, regular * 1.15);
    }
}
