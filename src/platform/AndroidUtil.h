#pragma once
// Pelk::Mox::ToolBox::Common::AndroidUtil: calls a static method of a named Java class through the
// engine's Java bridge. The consent step and the store review use it. Main thread only.
#include <string>

#include "sdk/java/JavaValue.h"

namespace Pelk::Mox::ToolBox::Common {

class AndroidUtil {
public:
    // Constructs an object of className with no arguments, calls its static method with args and releases
    // the object, also when the call fails. An error of the call (or no Java runtime) reaches the caller.
    static void CallJavaStaticMethod(const std::string& className, const std::string& method,
                                     const Sdk::Java::JavaArgs& args);
};

} // namespace Pelk::Mox::ToolBox::Common
