#pragma once
// Engine::RichText: splits a text with markup into runs of one colour and weight. Understood tags:
// <color=#RRGGBB>, <color=#RRGGBBAA>, <color=name> (the common colour names: red, blue, ...) closed by
// </color>, <b> ... </b>, and <nobr> ... </nobr> (a span that never breaks across lines); they nest. Anything else that looks like a tag stays as text, and an
// unclosed tag lasts to the end. Pure functions.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

struct TextRun {
    std::u32string text;
    Color color;
    bool bold = false;
    bool noBreak = false; // inside <nobr>: kept on one line
};

class RichText {
public:
    // The runs of text; with markup false the whole text is one run of the base style.
    static std::vector<TextRun> Parse(std::string_view utf8, Color baseColor, bool baseBold,
                                      bool markup = true);
    // A colour value of a tag: "#RRGGBB", "#RRGGBBAA" or a name; false when it is neither.
    static bool ParseColor(std::string_view value, Color* color);
};

} // namespace Engine
