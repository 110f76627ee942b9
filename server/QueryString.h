#pragma once
// Reading a request target the way a form-decoding web server does: the path, and the query's
// pairs in order with "+" read as a space and "%xx" as a byte. A malformed escape stays as written.
// Pure functions; any thread.
#include <string>
#include <string_view>
#include <vector>

#include "server/RecordedRequest.h"

namespace PomvexServer {

std::string TargetPath(std::string_view target);
std::vector<NameValue> ParseQuery(std::string_view target);
std::string FormDecode(std::string_view text);

} // namespace PomvexServer
