#pragma once
// Sdk::Java::RecordingJavaClass: a scriptable Java class for tests (stands in for a class of the Java
// runtime on this platform): static methods answer through their scripts, static fields what was set,
// construction through the script given to OnNew (by default a RecordingJavaObject of the class). Every
// call is recorded, and the objects it made can be counted while alive, so a test sees whether a caller
// released them. Main thread only, unless the test says otherwise.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/java/JavaClass.h"
#include "sdk/java/RecordingJavaObject.h"

namespace Sdk::Java {

class RecordingJavaClass : public JavaClass {
public:
    using Script = RecordingJavaObject::Script;

    explicit RecordingJavaClass(std::string name) : JavaClass(std::move(name)) {}

    RecordingJavaClass& On(const std::string& method, Script script);
    RecordingJavaClass& Returns(const std::string& method, JavaValue value);
    RecordingJavaClass& Set(const std::string& field, JavaValue value);
    RecordingJavaClass& OnNew(std::function<JavaObjectRef(const JavaArgs&)> make);

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override;
    JavaValue GetStatic(const std::string& field) override;
    JavaObjectRef New(const JavaArgs& args) override;

    const std::vector<JavaCall>& Calls() const { return calls_; }
    // Calls of one static method (field reads as "get:" + field, constructions as "new").
    int CallsOf(const std::string& method) const;
    // Objects made by New that someone still holds.
    int LiveInstances() const;

private:
    std::map<std::string, Script> methods_;
    std::map<std::string, JavaValue> fields_;
    std::function<JavaObjectRef(const JavaArgs&)> make_;
    std::vector<JavaCall> calls_;
    std::vector<std::weak_ptr<JavaObject>> made_;
};

} // namespace Sdk::Java
