/*
 * Forwards Java callbacks to handlers through the main-thread dispatcher, always answering null
 * because a handler's result is never awaited.
 */
#include "sdk/java/JavaProxy.h"

namespace Sdk::Java {

JavaProxy::JavaProxy(std::string interfaceName, std::shared_ptr<MainThread> mainThread)
    : JavaObject(std::move(interfaceName)), mainThread_(std::move(mainThread)) {}

void JavaProxy::On(const std::string& method, Handler handler) {
    handlers_[method] = std::move(handler);
}

JavaValue JavaProxy::Call(const std::string& method, const JavaArgs& args) {
    const auto found = handlers_.find(method);
    if (found == handlers_.end() || !found->second || !mainThread_) return JavaNull{};
    // Handler and arguments are captured by copy, since the action may run after the caller's
    // arguments, or the proxy itself, are gone.
    mainThread_->Run([handler = found->second, args] { handler(args); });
    return JavaNull{};
}

} // namespace Sdk::Java
