#include "src/foundation/DevLog.h"

#include <vector>

namespace {

// The qualified name of the function in a compiler's signature text: "void A::B<int>::F(int) [with ...]"
// gives "A::B<int>::F". Template argument lists are skipped as a whole so that their "::" and spaces
// do not cut the name.
std::string QualifiedFunctionName(std::string_view signature) {
    std::size_t end = signature.find('(');
    if (end == std::string_view::npos) return {};
    std::size_t start = end;
    int depth = 0;
    while (start > 0) {
        char c = signature[start - 1];
        if (c == '>') ++depth;
        if (c == '<') --depth;
        if (c == ' ' && depth == 0) break;
        --start;
    }
    return std::string(signature.substr(start, end - start));
}

// g++ writes a template's parameters by name ("Box<T>::F() [with T = int]"): put the arguments in.
std::string WithTemplateArguments(std::string name, std::string_view signature) {
    const std::size_t with = signature.find("[with ");
    if (with == std::string_view::npos) return name;
    std::string_view clause = signature.substr(with + 6);
    clause = clause.substr(0, clause.rfind(']'));
    std::size_t start = 0;
    while (start < clause.size()) {
        std::size_t end = clause.find("; ", start);
        std::string_view assignment =
            clause.substr(start, end == std::string_view::npos ? end : end - start);
        const std::size_t equals = assignment.find(" = ");
        if (equals != std::string_view::npos) {
            const std::string parameter(assignment.substr(0, equals));
            const std::string argument(assignment.substr(equals + 3));
            // Replace the parameter where it stands as a whole word inside an argument list.
            for (std::size_t at = name.find(parameter); at != std::string::npos;
                 at = name.find(parameter, at + 1)) {
                const char before = at > 0 ? name[at - 1] : ' ';
                const char after =
                    at + parameter.size() < name.size() ? name[at + parameter.size()] : ' ';
                if ((before == '<' || before == ' ') && (after == '>' || after == ',')) {
                    name.replace(at, parameter.size(), argument);
                    at += argument.size() - 1;
                }
            }
        }
        if (end == std::string_view::npos) break;
        start = end + 2;
    }
    return name;
}

// C++ names do not tell a namespace from a class, so the system's own namespaces (and the
// compiler's names for anonymous ones) are listed: the first scope after them is the outermost class.
bool IsNamespace(std::string_view scope) {
    static constexpr std::string_view kNamespaces[] = {"Engine",     "Pelk",
                                                       "Game",       "Pomvex",
                                                       "Module",     "Brask",
                                                       "Tools",      "Utility",
                                                       "Global",     "Localization",
                                                       "Network",    "WebSocket",
                                                       "Helper",     "Manager",
                                                       "Sound",      "Save",
                                                       "Ads",        "Common",
                                                       "Json",       "detail",
                                                       "std",        "(anonymous namespace)",
                                                       "{anonymous}"};
    for (std::string_view known : kNamespaces)
        if (scope == known) return true;
    return false;
}

// The scopes of a qualified name split at the "::" outside template argument lists.
std::vector<std::string> Scopes(const std::string& name) {
    std::vector<std::string> scopes;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':') {
            scopes.push_back(name.substr(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    scopes.push_back(name.substr(start));
    return scopes;
}

} // namespace

std::optional<std::string> DevLog::CallerPrefix(const std::source_location& caller) {
    const std::string function = QualifiedFunctionName(caller.function_name());
    std::vector<std::string> scopes = Scopes(function);
    scopes.pop_back(); // the function's own name
    for (const std::string& scope : scopes)
        if (!IsNamespace(scope)) return WithTemplateArguments(scope, caller.function_name()) + "-";
    return std::nullopt; // a function outside any class
}
