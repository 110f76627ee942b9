/*
 * Turns manifest JSON into a list of asset locations. Read loads a file and passes its text to
 * Parse, with the file's own folder as the base for asset paths. A manifest that cannot be read or
 * has no entry list throws, whereas a faulty entry is only noted in problems and skipped, so the
 * remaining entries still load.
 */
#include "engine/assets/AssetManifest.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Strings.h"
#include "engine/json/JsonDocument.h"

namespace Engine {

namespace {

// The case of the extension does not matter: "Hero.PNG" is a sprite. An unknown extension gives an
// empty type, and Parse keeps such an entry.
std::string TypeFromExtension(const std::filesystem::path& file) {
    std::string ext = Strings::Lower(file.extension().string());
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") return "sprite";
    if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") return "audio";
    if (ext == ".json") return "json";
    if (ext == ".txt") return "text";
    return "";
}

// A member that is not a string counts as missing, so a numeric "key" is reported like an absent
// one.
std::string StringMember(const nlohmann::json& entry, const char* name) {
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Accepts one string or an array: "ui" and ["ui", 3, ""] both give the single label "ui".
std::vector<std::string> Labels(const nlohmann::json& entry) {
    std::vector<std::string> labels;
    auto it = entry.find("labels");
    if (it == entry.end()) return labels;
    if (it->is_string()) labels.push_back(it->get<std::string>());
    if (it->is_array())
        for (const auto& label : *it)
            if (label.is_string() && !label.get<std::string>().empty())
                labels.push_back(label.get<std::string>());
    return labels;
}

} // namespace

AssetManifest AssetManifest::Parse(const std::string& text, const std::filesystem::path& folder,
                                   const std::string& source) {
    auto parsed = ParseJsonAs<nlohmann::json>(text);
    if (!parsed) throw std::runtime_error(source + ": not valid JSON: " + parsed.error);
    const nlohmann::json& doc = parsed.value;
    const nlohmann::json* list = doc.is_array() ? &doc : nullptr;
    // The first of the two names that holds an array wins, so "entries" is used only when "assets"
    // is absent or no array. list points into parsed, which must outlive the loop below.
    if (doc.is_object())
        for (const char* name : {"assets", "entries"})
            if (auto it = doc.find(name); !list && it != doc.end() && it->is_array()) list = &*it;
    if (!list)
        throw std::runtime_error(source +
                                 ": expected an array of entries or an object with \"assets\"");

    AssetManifest manifest;
    std::set<std::string> seen;
    size_t index = 0;
    for (const nlohmann::json& item : *list) {
        // Counts skipped entries too, so the number is the zero-based position in the list.
        const std::string where = source + ": entry " + std::to_string(index++);
        if (!item.is_object()) {
            manifest.problems.push_back(where + " is not an object");
            continue;
        }
        AssetLocation location;
        location.key = StringMember(item, "key");
        std::string file = StringMember(item, "file");
        if (location.key.empty() || file.empty()) {
            manifest.problems.push_back(where + " lacks a \"key\" or a \"file\"");
            continue;
        }
        // Done after the check for a file, so an entry without one does not claim its key for a
        // later entry.
        if (!seen.insert(location.key).second) {
            manifest.problems.push_back(where + ": the key \"" + location.key +
                                        "\" is taken; the first entry stays");
            continue;
        }
        location.path = folder / file;
        location.type = Strings::Lower(StringMember(item, "type"));
        // A type given in the entry goes before the extension, so a .json file can be declared as
        // "text".
        if (location.type.empty()) location.type = TypeFromExtension(location.path);
        location.labels = Labels(item);
        location.entry = item;
        manifest.entries.push_back(std::move(location));
    }
    return manifest;
}

AssetManifest AssetManifest::Read(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as they are, with no line-end translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.parent_path(), file.string());
}

} // namespace Engine
