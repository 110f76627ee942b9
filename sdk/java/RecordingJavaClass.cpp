/*
 * Scripts Java objects and classes and logs every use of them. Setup calls fill the method and
 * field tables and return the object itself, so they can be chained. A call, field read or
 * construction is logged first and then looked up; a missing method or field falls through to the
 * base, which throws. Tests then count log entries by name, or count the constructed objects still
 * alive.
 */
#include "sdk/java/RecordingJavaClass.h"

#include <algorithm>

namespace Sdk::Java {

namespace {
int Count(const std::vector<JavaCall>& calls, const std::string& method) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const JavaCall& c) { return c.method == method; }));
}
} // namespace

// Setting the same method again replaces its earlier script.
RecordingJavaObject& RecordingJavaObject::On(const std::string& method, Script script) {
    methods_[method] = std::move(script);
    return *this;
}

// The value is copied into the script, so each call gives the same answer; an object handle in it
// stays alive as long as the script does.
RecordingJavaObject& RecordingJavaObject::Returns(const std::string& method, JavaValue value) {
    return On(method, [value](const JavaArgs&) { return value; });
}

RecordingJavaObject& RecordingJavaObject::Set(const std::string& field, JavaValue value) {
    fields_[field] = std::move(value);
    return *this;
}

JavaValue RecordingJavaObject::Call(const std::string& method, const JavaArgs& args) {
    // Logged before the lookup, so a call that ends in NoSuchMethodError is still counted. The
    // copied arguments hold strong handles, which keep passed objects alive while the log exists.
    calls_.push_back({method, args});
    const auto found = methods_.find(method);
    if (found == methods_.end()) return JavaObject::Call(method, args);
    return found->second(args);
}

JavaValue RecordingJavaObject::Get(const std::string& field) {
    // The prefix keeps reads apart from method calls: reading "SDK_INT" is counted by
    // CallsOf("get:SDK_INT").
    calls_.push_back({"get:" + field, {}});
    const auto found = fields_.find(field);
    if (found == fields_.end()) return JavaObject::Get(field);
    return found->second;
}

int RecordingJavaObject::CallsOf(const std::string& method) const { return Count(calls_, method); }

RecordingJavaClass& RecordingJavaClass::On(const std::string& method, Script script) {
    methods_[method] = std::move(script);
    return *this;
}

RecordingJavaClass& RecordingJavaClass::Returns(const std::string& method, JavaValue value) {
    return On(method, [value](const JavaArgs&) { return value; });
}

RecordingJavaClass& RecordingJavaClass::Set(const std::string& field, JavaValue value) {
    fields_[field] = std::move(value);
    return *this;
}

RecordingJavaClass& RecordingJavaClass::OnNew(std::function<JavaObjectRef(const JavaArgs&)> make) {
    make_ = std::move(make);
    return *this;
}

JavaValue RecordingJavaClass::CallStatic(const std::string& method, const JavaArgs& args) {
    calls_.push_back({method, args});
    const auto found = methods_.find(method);
    if (found == methods_.end()) return JavaClass::CallStatic(method, args);
    return found->second(args);
}

JavaValue RecordingJavaClass::GetStatic(const std::string& field) {
    calls_.push_back({"get:" + field, {}});
    const auto found = fields_.find(field);
    if (found == fields_.end()) return JavaClass::GetStatic(field);
    return found->second;
}

JavaObjectRef RecordingJavaClass::New(const JavaArgs& args) {
    calls_.push_back({"new", args});
    // Without an OnNew script the object has no methods or fields set, so using it throws until a
    // test scripts it.
    JavaObjectRef made = make_ ? make_(args) : std::make_shared<RecordingJavaObject>(Name());
    // Stored as a weak pointer, so this list does not keep the object alive and a caller's release
    // can be seen.
    made_.push_back(made);
    return made;
}

int RecordingJavaClass::CallsOf(const std::string& method) const { return Count(calls_, method); }

// Two objects made and one released give 1. A script that returns the same live object twice
// counts it twice, and a null result counts as not alive.
int RecordingJavaClass::LiveInstances() const {
    return static_cast<int>(
        std::count_if(made_.begin(), made_.end(),
                      [](const std::weak_ptr<JavaObject>& w) { return !w.expired(); }));
}

} // namespace Sdk::Java
