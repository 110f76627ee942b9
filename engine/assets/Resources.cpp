/*
 * Looks up text files below the Resources folder and code-registered templates in a map held as a
 * runtime service. Text is read from disk at each call and not cached, while templates are handed
 * out as pointers into the map.
 */
#include "engine/assets/Resources.h"

#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/DataFolder.h"
#include "engine/loop/Runtime.h"

namespace Engine {

namespace {

// The templates of one runtime.
struct BuiltInTemplates {
    std::map<std::string, Template> byPath;
};

// Checks the path part by part, so "a/../b" is refused even though it would end up inside, while a
// name such as "a..b" passes.
bool StaysInside(const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    for (const auto& part : relative)
        if (part == "..") return false;
    return true;
}

} // namespace

std::shared_ptr<TextAsset> Resources::LoadText(const std::string& path) {
    std::filesystem::path relative(path);
    if (!StaysInside(relative)) return nullptr;
    const std::filesystem::path base = DataFolder::Get() / "Resources" / relative;
    for (const char* extension : {"", ".json", ".txt"}) {
        std::filesystem::path file = base;
        // Appends to the name instead of replacing an extension: "intro.v2" is tried as
        // "intro.v2", "intro.v2.json" and "intro.v2.txt".
        file += extension;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return std::make_shared<TextAsset>(TextAsset{relative.stem().string(), text.str()});
    }
    return nullptr;
}

std::size_t Resources::UnloadUnusedAssets() { return AssetBundle::ReleaseUnreferencedAssets(); }

void Resources::RegisterTemplate(const std::string& path, Template source) {
    Runtime::Current().Service<BuiltInTemplates>().byPath[path] = std::move(source);
}

const Template* Resources::LoadTemplate(const std::string& path) {
    auto& templates = Runtime::Current().Service<BuiltInTemplates>().byPath;
    auto it = templates.find(path);
    // Points into the map, so it stays valid when other paths are registered; registering this
    // path again changes the template it points to.
    return it == templates.end() ? nullptr : &it->second;
}

} // namespace Engine
