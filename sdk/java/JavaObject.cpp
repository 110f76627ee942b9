/*
 * Supplies the fallback answers for objects and classes: derived types handle the names they know
 * and pass the rest here, where the lookup fails as a Java exception.
 */
#include "sdk/java/JavaClass.h"

namespace Sdk::Java {

// Method "foo" on class "a.B" gives the text "java.lang.NoSuchMethodError: a.B.foo".
JavaValue JavaObject::Call(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", className_ + "." + method);
}

JavaValue JavaObject::Get(const std::string& field) {
    throw JavaException("java.lang.NoSuchFieldError", className_ + "." + field);
}

JavaValue JavaClass::CallStatic(const std::string& method, const JavaArgs&) {
    throw JavaException("java.lang.NoSuchMethodError", name_ + "." + method);
}

JavaValue JavaClass::GetStatic(const std::string& field) {
    throw JavaException("java.lang.NoSuchFieldError", name_ + "." + field);
}

JavaObjectRef JavaClass::New(const JavaArgs&) { return std::make_shared<JavaObject>(name_); }

} // namespace Sdk::Java
