#pragma once
// Sdk::Java::JavaObject: an object of the Java runtime as the bridge shows it (stands in for the engine's
// Java bridge on this platform): instance methods by name and fields by name. The stand-in classes
// derive from it and answer what their Java class answers. A method or field the class does not have
// throws JavaException with NoSuchMethodError / NoSuchFieldError, as the bridge does. Calls come from the
// main thread unless a class says otherwise.
#include <string>

#include "sdk/java/JavaValue.h"

namespace Sdk::Java {

class JavaObject {
public:
    explicit JavaObject(std::string className) : className_(std::move(className)) {}
    virtual ~JavaObject() = default;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    const std::string& ClassName() const { return className_; }
    virtual JavaValue Call(const std::string& method, const JavaArgs& args);
    virtual JavaValue Get(const std::string& field);

private:
    std::string className_;
};

} // namespace Sdk::Java
