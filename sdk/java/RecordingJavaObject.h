#pragma once
// Sdk::Java::RecordingJavaObject: a scriptable Java object for tests (stands in for an object of the
// Java runtime on this platform). Each method answers through the script set with On (a function of the
// arguments: it may return a value or throw, e.g. a JavaException), fields answer what Set gave them, and
// every call is recorded. Unscripted methods and fields throw as the bridge does. Main thread only,
// unless the test says otherwise.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "sdk/java/JavaObject.h"

namespace Sdk::Java {

struct JavaCall {
    std::string method;
    JavaArgs args;
};

class RecordingJavaObject : public JavaObject {
public:
    using Script = std::function<JavaValue(const JavaArgs& args)>;

    explicit RecordingJavaObject(std::string className) : JavaObject(std::move(className)) {}

    RecordingJavaObject& On(const std::string& method, Script script);
    // A method that answers value every time.
    RecordingJavaObject& Returns(const std::string& method, JavaValue value);
    RecordingJavaObject& Set(const std::string& field, JavaValue value);

    JavaValue Call(const std::string& method, const JavaArgs& args) override;
    JavaValue Get(const std::string& field) override;

    const std::vector<JavaCall>& Calls() const { return calls_; }
    // Calls of one method (field reads are recorded as "get:" + field).
    int CallsOf(const std::string& method) const;

private:
    std::map<std::string, Script> methods_;
    std::map<std::string, JavaValue> fields_;
    std::vector<JavaCall> calls_;
};

} // namespace Sdk::Java
