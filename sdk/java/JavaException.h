#pragma once
// Sdk::Java::JavaException: a Java exception raised through the bridge (stands in for the engine's Java
// bridge on this platform). It carries the Java class of the exception ("java.lang.NoSuchMethodError")
// and its message. Thrown on the thread of the call that raised it.
#include <stdexcept>
#include <string>

namespace Sdk::Java {

class JavaException : public std::runtime_error {
public:
    JavaException(std::string javaClass, const std::string& message)
        : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
    const std::string& javaClass() const { return javaClass_; }

private:
    std::string javaClass_;
};

} // namespace Sdk::Java
