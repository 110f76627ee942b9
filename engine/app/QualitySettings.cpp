/*
 * Keeps one quality index for the process in a function-local static and clamps it on writing, so
 * that it stays a valid index into names().
 */
#include "engine/app/QualitySettings.h"

#include <algorithm>

namespace Engine {

namespace {
int& Level() {
    // The start value is not clamped, so it must be a valid index itself; 2 is "High".
    static int level = 2;
    return level;
}
} // namespace

int QualitySettings::GetQualityLevel() { return Level(); }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
    // With three names, -1 becomes 0 and 7 becomes 2.
    Level() = std::clamp(index, 0, static_cast<int>(names().size()) - 1);
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels{"Low", "Medium", "High"};
    return levels;
}

} // namespace Engine
