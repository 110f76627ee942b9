#pragma once
// Raised by Settings::Load when a settings file cannot be read or is malformed, or when the command line
// names no file after --settings. The message names the file and the problem, never a value.
#include <stdexcept>

namespace Engine {

class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
