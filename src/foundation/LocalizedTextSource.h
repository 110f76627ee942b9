#pragma once
// Pelk::Utility::LocalizedTextSource: how the foundation's text helpers reach the string tables. The
// localization service (Pelk::Global::Localization::LocalizationManager) installs its lookup at start-up;
// until then a key stands for its own text. Main thread only.
#include <functional>
#include <string>
#include <vector>

namespace Pelk::Utility {

class LocalizedTextSource {
public:
    // The text of key in the current language with its placeholders filled from args in order.
    using Lookup =
        std::function<std::string(const std::string& key, const std::vector<std::string>& args)>;

    static void Install(Lookup lookup);
    static std::string Text(const std::string& key, const std::vector<std::string>& args = {});
};

} // namespace Pelk::Utility
