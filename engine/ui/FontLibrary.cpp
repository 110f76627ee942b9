#include "engine/ui/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "engine/loop/Runtime.h"

namespace Engine {

namespace {
// Libraries alive now: fontconfig's state is made for the first and released after the last, so a
// process that ends its runtimes leaves nothing of it behind.
int g_fontconfigUsers = 0;
} // namespace

FontLibrary::FontLibrary() {
    // TTF_Init counts its callers, so every library pairs it with one TTF_Quit.
    ttfStarted_ = TTF_Init() == 0;
    if (g_fontconfigUsers++ == 0) FcInit();
}

FontLibrary::~FontLibrary() {
    for (auto& entry : open_)
        if (entry.second) TTF_CloseFont(entry.second);
    open_.clear();
    if (ttfStarted_) TTF_Quit();
    if (--g_fontconfigUsers == 0) FcFini();
}

FontLibrary& FontLibrary::Current() { return Runtime::Current().Service<FontLibrary>(); }

std::optional<FontLibrary::Face> FontLibrary::Resolve(const std::string& family, bool bold) {
    auto key = std::make_pair(family, bold);
    if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;

    std::optional<Face> face;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            // A family without a bold face is emboldened by the renderer. Fontconfig's own rules
            // may already have marked such a match bold and asked for emboldening: the weight it
            // reports then is the wanted one, not the face's.
            FcBool embolden = FcFalse;
            FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
            face = Face{reinterpret_cast<const char*>(file), index,
                        bold && (weight < FC_WEIGHT_DEMIBOLD || embolden == FcTrue)};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    resolved_[key] = face;
    return face;
}

TTF_Font* FontLibrary::Open(const Face& face, int pixelSize, int outline) {
    if (!ttfStarted_ || pixelSize <= 0) return nullptr;
    auto key = std::make_tuple(face, pixelSize, outline);
    if (auto it = open_.find(key); it != open_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
    if (font) {
        if (face.syntheticBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        if (outline > 0) TTF_SetFontOutline(font, outline);
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    }
    open_[key] = font;
    return font;
}

std::vector<FontLibrary::Face> FontLibrary::Chain(const std::string& family, bool bold) {
    auto key = std::make_pair(family, bold);
    if (auto it = chains_.find(key); it != chains_.end()) return it->second;
    std::vector<Face> chain;
    auto add = [&](const std::string& name) {
        std::optional<Face> face = Resolve(name, bold);
        if (!face) return;
        for (const Face& f : chain)
            if (f.path == face->path && f.index == face->index) return;
        chain.push_back(*face);
    };
    add(family.empty() ? kDefaultFamily : family);
    for (const std::string& fallback : fallbacks_) add(fallback);
    chains_[key] = chain;
    return chain;
}

bool FontLibrary::HasGlyph(TTF_Font* font, char32_t codePoint) {
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(codePoint)) != 0;
}

} // namespace Engine
