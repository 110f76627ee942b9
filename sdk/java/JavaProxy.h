#pragma once
// Sdk::Java::JavaProxy: an object of ours that implements a Java listener interface, so that a Java
// plugin can call it back (stands in for the engine's Java proxy objects on this platform). Handlers
// are set by method name on the main thread before the proxy is handed over. The Java side may call
// from any thread: every call is moved onto the main thread (MainThread::Run) before its handler runs,
// so handlers may touch the system's state freely. A method without a handler does nothing, as a proxy
// that does not override it.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "sdk/java/JavaObject.h"
#include "sdk/java/MainThread.h"

namespace Sdk::Java {

class JavaProxy : public JavaObject {
public:
    using Handler = std::function<void(const JavaArgs& args)>;

    JavaProxy(std::string interfaceName, std::shared_ptr<MainThread> mainThread);

    void On(const std::string& method, Handler handler);
    // Called by the Java side, on any thread; returns at once with null.
    JavaValue Call(const std::string& method, const JavaArgs& args) override;

private:
    std::shared_ptr<MainThread> mainThread_;
    std::map<std::string, Handler> handlers_; // written before hand-over, then only read
};

} // namespace Sdk::Java
