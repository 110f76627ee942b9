#pragma once
// Engine::Resources: the built-in resources: text files under <data folder>/Resources, and object
// templates registered in code under a path. A path is relative to that folder and may leave out
// the extension (".json" and ".txt" are tried after the path as given); an absolute path or one with
// ".." reaches nothing. What is missing reads as null, as a lookup that may fail should.
// Main thread only; templates are per runtime.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/assets/TextAsset.h"
#include "engine/core/Template.h"

namespace Engine {

class Resources {
public:
    static std::shared_ptr<TextAsset> LoadText(const std::string& path);

    static void RegisterTemplate(const std::string& path, Template source);

    // Releases the loaded assets of asset bundles that nothing outside the engine holds any more
    // (those of bundles unloaded with their assets kept, and those of open bundles). Returns how
    // many were released.
    static std::size_t UnloadUnusedAssets();
    // Null when no template has that path.
    static const Template* LoadTemplate(const std::string& path);
};

} // namespace Engine
