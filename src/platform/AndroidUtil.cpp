#include "src/platform/AndroidUtil.h"

#include "sdk/platform/SdkServices.h"

namespace Pelk::Mox::ToolBox::Common {

void AndroidUtil::CallJavaStaticMethod(const std::string& className, const std::string& method,
                                       const Sdk::Java::JavaArgs& args) {
    auto bridge = Sdk::Services::Current().java;
    if (!bridge)
        throw Sdk::Java::JavaException("java.lang.UnsatisfiedLinkError",
                                       "no Java runtime on this device");
    auto javaClass = bridge->FindClass(className);
    // The handle goes out of scope, and so is released, on every path out of here.
    const Sdk::Java::JavaObjectRef object = javaClass->New({});
    javaClass->CallStatic(method, args);
}

} // namespace Pelk::Mox::ToolBox::Common
