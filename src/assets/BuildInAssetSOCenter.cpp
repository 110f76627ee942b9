/*
 * Loads the built-in catalogue once and shares it through a static pointer. Instance registers a
 * loader that reads the located file and hands its text to FromText, which builds the id-to-asset
 * map through AssetSOLoaders::Read.
 */
#include "src/assets/BuildInAssetSOCenter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/Addressables.h"
#include "engine/json/JsonDocument.h"
#include "src/assets/AssetSOLoaders.h"
#include "src/foundation/ExceptionHelper.h"

namespace {

constexpr const char* kAddress = "BuildInAssetSOCenter";

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::shared_ptr<BuildInAssetSOCenter> BuildInAssetSOCenter::FromText(const std::string& text) {
    auto parsed = Engine::ParseJsonAs<nlohmann::json>(text);
    nlohmann::json& document = parsed.value;
    if (!parsed || !document.is_object())
        throw std::runtime_error("the built-in asset catalogue is not a JSON object");
    auto center = std::make_shared<BuildInAssetSOCenter>();
    auto assets = document.find("buildInAssets");
    // No "buildInAssets" key means an empty catalogue, not an error; a null value for it does
    // throw.
    if (assets == document.end()) return center;
    if (!assets->is_object())
        throw std::runtime_error("\"buildInAssets\" of the built-in catalogue is not an object");
    // One malformed entry throws out of the loop, so the whole catalogue is rejected rather than
    // partly filled.
    for (const auto& [id, fields] : assets->items()) {
        if (!fields.is_object() || !fields.contains("type") || !fields["type"].is_string())
            throw std::runtime_error("built-in asset \"" + id + "\" has no type");
        center->buildInAssets[id] = AssetSOLoaders::Read(fields["type"].get<std::string>(), fields);
    }
    return center;
}

// Failures stop here: they are reported and the result is null. Since only a successful load is
// cached, the next call registers and loads again, and reports again if it still fails.
std::shared_ptr<BuildInAssetSOCenter> BuildInAssetSOCenter::Instance() {
    if (instance) return instance;
    try {
        // Must come before LoadAsset, which relies on this loader to build the catalogue from its
        // JSON file.
        Engine::Addressables::RegisterLoader<BuildInAssetSOCenter>(
            "json", [](const Engine::AssetLocation& at) { return FromText(ReadFile(at.path)); });
        instance = Engine::Addressables::LoadAsset<BuildInAssetSOCenter>(kAddress);
    } catch (...) {
        Pelk::Global::ExceptionHelper::Handle(std::current_exception());
    }
    return instance;
}

// Drops only the cached reference; callers still holding the pointer keep their catalogue alive.
void BuildInAssetSOCenter::ResetInstance() { instance.reset(); }
