// pomvex-make-bundle OUT LIST.json
// Writes the asset bundle OUT from LIST.json:
//   {"assets": [{"name": "Banner", "type": "sprite", "file": "banner.png", "meta": {...}},
//               {"name": "Prompt", "type": "json", "text": "{...}"}]}
// "file" is relative to the list's folder; "text" gives the bytes inline. Exit status 1 with the
// reason on standard error when the list is unreadable or a file is missing.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundleWriter.h"

namespace {

void AddEntry(Engine::AssetBundleWriter& writer, const nlohmann::json& item,
              const std::filesystem::path& base) {
    const std::string name = item.at("name").get<std::string>();
    const std::string type = item.at("type").get<std::string>();
    nlohmann::json meta = item.value("meta", nlohmann::json::object());
    if (item.contains("file")) {
        writer.AddFile(name, type, base / item["file"].get<std::string>(), std::move(meta));
    } else if (item.contains("text")) {
        const std::string text = item["text"].get<std::string>();
        writer.Add(name, type, {text.begin(), text.end()}, std::move(meta));
    } else {
        throw std::runtime_error("asset \"" + name + "\" has neither \"file\" nor \"text\"");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pomvex-make-bundle OUT LIST.json\n");
        return 2;
    }
    try {
        const std::filesystem::path list = argv[2];
        std::ifstream in(list);
        if (!in) throw std::runtime_error("cannot read " + list.string());
        const nlohmann::json document = nlohmann::json::parse(in);
        Engine::AssetBundleWriter writer;
        for (const auto& item : document.at("assets")) AddEntry(writer, item, list.parent_path());
        writer.Write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pomvex-make-bundle: %s\n", e.what());
        return 1;
    }
    return 0;
}
