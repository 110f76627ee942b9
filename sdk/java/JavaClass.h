#pragma once
// Sdk::Java::JavaClass: a class of the Java runtime as the bridge shows it (stands in for the engine's
// Java bridge on this platform): static methods and fields by name, and construction. A stand-in class
// derives from it and answers as the Java class it stands for; what it does not have throws
// JavaException (NoSuchMethodError, NoSuchFieldError). Main thread unless a class says otherwise.
#include <memory>
#include <string>

#include "sdk/java/JavaObject.h"

namespace Sdk::Java {

class JavaClass {
public:
    explicit JavaClass(std::string name) : name_(std::move(name)) {}
    virtual ~JavaClass() = default;
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    const std::string& Name() const { return name_; }
    virtual JavaValue CallStatic(const std::string& method, const JavaArgs& args);
    virtual JavaValue GetStatic(const std::string& field);
    // A new object of the class; the base makes a plain object without methods.
    virtual JavaObjectRef New(const JavaArgs& args);

private:
    std::string name_;
};

} // namespace Sdk::Java
