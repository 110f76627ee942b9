#pragma once
// Engine::TextAsset: the text of a file asset ("text" and "json" entries, built-in resources),
// named after its file without the extension. Plain value.
#include <string>

namespace Engine {

struct TextAsset {
    std::string name;
    std::string text;
};

} // namespace Engine
