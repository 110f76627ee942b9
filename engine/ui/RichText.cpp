/*
 * Turns marked-up UTF-8 into styled runs in one left-to-right pass. Bytes collect in a buffer
 * under the current style, held as a colour stack and two depth counters; a recognised tag flushes
 * that buffer into a run before changing the style. Colour tags go through ParseColor, and a tag
 * it rejects stays in the text. Empty input gives no runs.
 */
#include "engine/ui/RichText.h"

#include <cctype>
#include <string>

#include "engine/core/Strings.h"
#include "engine/ui/Utf8.h"

namespace Engine {

namespace {

struct NamedColor {
    const char* name;
    const char* hex;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", "#00ffff"},   {"black", "#000000"},     {"blue", "#0000ff"},    {"brown", "#a52a2a"},
    {"cyan", "#00ffff"},   {"darkblue", "#0000a0"},  {"fuchsia", "#ff00ff"}, {"green", "#008000"},
    {"grey", "#808080"},   {"lightblue", "#add8e6"}, {"lime", "#00ff00"},    {"magenta", "#ff00ff"},
    {"maroon", "#800000"}, {"navy", "#000080"},      {"olive", "#808000"},   {"orange", "#ffa500"},
    {"purple", "#800080"}, {"red", "#ff0000"},       {"silver", "#c0c0c0"},  {"teal", "#008080"},
    {"white", "#ffffff"},  {"yellow", "#ffff00"},
};

// True for an empty view too, so the caller checks the length first.
bool IsHex(std::string_view s) {
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

// Writes the colour only on success; names match in any letter case.
bool RichText::ParseColor(std::string_view value, Color* color) {
    // The size check keeps a lone quote, which is both front and back, from making size - 2 wrap
    // around.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        std::string_view digits = value.substr(1);
        if ((digits.size() != 6 && digits.size() != 8) || !IsHex(digits)) return false;
        *color = Color::FromHex(std::string(value).c_str());
        return true;
    }
    std::string name = Strings::Lower(value);
    for (const NamedColor& named : kNamedColors)
        if (name == named.name) {
            *color = Color::FromHex(named.hex);
            return true;
        }
    return false;
}

std::vector<TextRun> RichText::Parse(std::string_view utf8, Color baseColor, bool baseBold,
                                     bool markup) {
    std::vector<TextRun> runs;
    std::vector<Color> colorStack{baseColor};
    int boldDepth = baseBold ? 1 : 0;
    int noBreakDepth = 0;
    std::string pending;

    // Must run before a style change, since it stamps the buffered bytes with the current style.
    // Equal neighbours merge: "a<b></b>b" yields one run "ab".
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun run{Utf8::Decode(pending), colorStack.back(), boldDepth > 0, noBreakDepth > 0};
        if (!runs.empty() && runs.back().color == run.color && runs.back().bold == run.bold &&
            runs.back().noBreak == run.noBreak)
            runs.back().text += run.text;
        else
            runs.push_back(std::move(run));
        pending.clear();
    };

    size_t i = 0;
    while (i < utf8.size()) {
        if (markup && utf8[i] == '<') {
            size_t close = utf8.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = utf8.substr(i + 1, close - i - 1);
                std::string lower = Strings::Lower(tag);
                Color c;
                bool handled = true;
                if (lower == "b") {
                    flush();
                    ++boldDepth;
                } else if (lower == "/b" && boldDepth > (baseBold ? 1 : 0)) {
                    flush();
                    --boldDepth;
                } else if (lower.rfind("color=", 0) == 0 && ParseColor(tag.substr(6), &c)) {
                    flush();
                    colorStack.push_back(c);
                } else if (lower == "nobr") {
                    flush();
                    ++noBreakDepth;
                } else if (lower == "/nobr" && noBreakDepth > 0) {
                    flush();
                    --noBreakDepth;
                } else if (lower == "/color" && colorStack.size() > 1) {
                    flush();
                    colorStack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unrecognised '<' is kept alone and scanning resumes at the next byte, so in "<<b>x"
        // the first '<' is text and <b> still takes effect.
        pending.push_back(utf8[i]);
        ++i;
    }
    flush();
    return runs;
}

} // namespace Engine
