/*
 * Keeps the name-to-class table that callers look classes up in, and builds proxies that all share
 * the bridge's main-thread dispatcher.
 */
#include "sdk/java/JavaBridge.h"

namespace Sdk::Java {

JavaBridge::JavaBridge(std::shared_ptr<MainThread> mainThread)
    : mainThread_(std::move(mainThread)) {}

void JavaBridge::Register(std::shared_ptr<JavaClass> javaClass) {
    // Ignoring null keeps the table free of null entries, so FindClass either returns a usable
    // class or throws.
    if (!javaClass) return;
    const std::string name = javaClass->Name();
    classes_[name] = std::move(javaClass);
}

std::shared_ptr<JavaClass> JavaBridge::FindClass(const std::string& name) const {
    const auto found = classes_.find(name);
    if (found == classes_.end()) throw JavaException("java.lang.ClassNotFoundException", name);
    return found->second;
}

std::shared_ptr<JavaProxy> JavaBridge::MakeProxy(const std::string& interfaceName) const {
    return std::make_shared<JavaProxy>(interfaceName, mainThread_);
}

} // namespace Sdk::Java
