/*
 * Builds one flat JSON object of settings in layers and answers typed lookups on it. Load takes
 * the names and first values from the base file, then replaces values from the override files and
 * last from the environment, so a later layer wins. Environment values are stored as text, which
 * is why the number and boolean getters also parse strings. Bad files or arguments end in
 * SettingsError, while a getter that cannot convert a value quietly gives the caller's default.
 */
#include "engine/settings/Settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/json/JsonMemberCodec.h"

namespace Engine {
namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& problem) {
    throw SettingsError("settings file " + file.string() + ": " + problem);
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) Fail(file, std::string("cannot be read: ") + std::strerror(errno));
    std::ostringstream text;
    text << stream.rdbuf();
    // An empty file sets the fail bit on text, not on stream, so it passes here as empty text and
    // is left to the parser.
    if (stream.bad()) Fail(file, "cannot be read");
    return text.str();
}

// Where parsing stopped, as the line and column an editor shows. The parser's own message is not used:
// it quotes the text near the fault, which may be a secret.
std::string Position(std::string_view text, std::size_t errorByte) {
    const std::size_t end = std::min(errorByte > 0 ? errorByte - 1 : 0, text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

Json ReadObject(const std::filesystem::path& file) {
    const std::string text = ReadText(file);
    JsonParseResult parsed = ParseJson(text);
    if (!parsed) Fail(file, "not valid JSON at " + Position(text, parsed.errorByte));
    if (!parsed.value.is_object()) {
        Fail(file,
             std::string("must hold a JSON object of settings, not ") + parsed.value.type_name());
    }
    return std::move(parsed.value);
}

void CheckFlat(const std::filesystem::path& file, const std::string& name, const Json& value) {
    // Null, arrays and nested objects are refused. The message gives the JSON type and not the
    // content, which may be secret.
    if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
        Fail(file,
             "\"" + name + "\" must be a string, number or boolean, not " + value.type_name());
    }
}

std::vector<std::filesystem::path> OverrideFiles(const std::vector<std::string>& arguments) {
    std::vector<std::filesystem::path> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--settings") continue;
        if (i + 1 == arguments.size())
            throw SettingsError("settings: --settings needs a file name");
        // The increment consumes the file name, so it is not examined as an option itself. The
        // arguments "--settings a.json x --settings b.json" give a.json, then b.json.
        files.emplace_back(arguments[++i]);
    }
    return files;
}

std::string EnvironmentVariable(const std::string& name) {
    std::string variable = "POMVEX_";
    // The cast matters because toupper is undefined for negative char values. Only letter case
    // changes, so "logLevel" becomes POMVEX_LOGLEVEL, and names that differ only in case share one
    // variable.
    for (char c : name)
        variable.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return variable;
}

std::optional<std::string> ProcessEnvironment(const std::string& variable) {
    const char* value = std::getenv(variable.c_str());
    // Unset and empty are different: an empty variable comes back as empty text and still replaces
    // the setting in Load.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// A text that is exactly one number of type T, nothing before or after it.
template <typename T> std::optional<T> ParseNumber(const std::string& text) {
    T number{};
    const char* end = text.data() + text.size();
    // from_chars skips no leading space and takes no plus sign, so " 12" and "+12" fail, "12abc"
    // stops before the end, and a number too large for T sets error. All of them give nothing.
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end || text.empty()) return std::nullopt;
    return number;
}

} // namespace

Settings Settings::Load(const SettingsOptions& options) {
    Settings settings;
    settings.values_ = ReadObject(options.baseFile);
    for (const auto& [name, value] : settings.values_.items())
        CheckFlat(options.baseFile, name, value);

    for (const std::filesystem::path& file : OverrideFiles(options.arguments)) {
        const Json overrides = ReadObject(file);
        for (const auto& [name, value] : overrides.items()) {
            const auto setting = settings.values_.find(name);
            if (setting == settings.values_.end()) continue; // not a setting: ignored
            // The check comes after the name lookup, so an unknown name may hold an object or null
            // without making Load fail. The new value may be of another type than the base value.
            CheckFlat(file, name, value);
            *setting = value;
        }
    }

    // Both branches convert to a temporary std::function, which this const reference keeps alive
    // until Load returns.
    const auto& lookup = options.environment ? options.environment : ProcessEnvironment;
    for (auto& [name, value] : settings.values_.items()) {
        if (std::optional<std::string> text = lookup(EnvironmentVariable(name)))
            value = std::move(*text);
    }
    return settings;
}

const Json* Settings::Find(std::string_view name) const {
    const auto found = values_.find(name);
    // The pointer refers into values_, so it must not be used after this Settings is destroyed or
    // assigned to.
    return found == values_.end() ? nullptr : &*found;
}

bool Settings::Has(std::string_view name) const { return Find(name) != nullptr; }

std::string Settings::GetString(std::string_view name, std::string_view defaultValue) const {
    const Json* value = Find(name);
    if (value == nullptr) return std::string(defaultValue);
    if (value->is_string()) return value->get<std::string>();
    return DumpJson(*value); // numbers in their JSON form, booleans as true or false
}

int Settings::GetInt(std::string_view name, int defaultValue) const {
    const Json* value = Find(name);
    if (value == nullptr) return defaultValue;
    if (value->is_string())
        return ParseNumber<int>(value->get<std::string>()).value_or(defaultValue);
    int number = defaultValue;
    // A truthy result from Decode means that it did not accept the value, so number is returned
    // only when Decode reports nothing.
    if (value->is_number() && !JsonDetail::MemberCodec<int>::Decode(*value, number)) return number;
    return defaultValue;
}

double Settings::GetDouble(std::string_view name, double defaultValue) const {
    const Json* value = Find(name);
    if (value == nullptr) return defaultValue;
    if (value->is_string())
        return ParseNumber<double>(value->get<std::string>()).value_or(defaultValue);
    // A boolean is not a number here and gives the default.
    return value->is_number() ? value->get<double>() : defaultValue;
}

bool Settings::GetBool(std::string_view name, bool defaultValue) const {
    const Json* value = Find(name);
    if (value == nullptr) return defaultValue;
    if (value->is_boolean()) return value->get<bool>();
    // JSON numbers are not taken as truth values: the number 1 gives the default, while the text
    // "1" gives true.
    if (!value->is_string()) return defaultValue;
    const std::string& text = value->get_ref<const std::string&>();
    // The match is exact and case-sensitive, so "TRUE" or "yes" gives the default.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

} // namespace Engine
