#pragma once
// Raised by the preference store when the database fails (cannot be opened, disk full, I/O error,
// corruption) or is used while closed. A value that is missing or of another type is not an error.
#include <stdexcept>

namespace Engine {

class PlayerPrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
