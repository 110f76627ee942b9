#pragma once
// Engine::QualitySettings: the graphics quality level, an index into names() ("Low", "Medium",
// "High"; "High" at first). What a level changes is up to the services that read it.
// Main thread only; process-wide.
#include <string>
#include <vector>

namespace Engine {

class QualitySettings {
public:
    static int GetQualityLevel();
    // An index outside names() is clamped into it. applyExpensiveChanges has no effect here.
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();
};

} // namespace Engine
