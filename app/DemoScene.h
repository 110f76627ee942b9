#pragma once
// The scene the desktop game shows until the game's own scenes take over: a camera and a few
// sprites, taken from PNG files under the data folder when there are any, else coloured shapes,
// gently moving so a window shows that frames advance. Main thread, inside a running runtime.
#include <string>

namespace Pomvex {

void BuildDemoScene(const std::string& dataDir);

}  // namespace Pomvex
