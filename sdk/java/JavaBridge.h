#pragma once
// Sdk::Java::JavaBridge: the system's bridge to the Java runtime (stands in for the engine's Java bridge
// on this platform). It is a registry of Java classes addressed by their Java names, so the calling code
// names classes and methods as the Android side does: FindClass("android.os.Build$VERSION"). On this
// platform the classes are stand-ins registered at start-up (DesktopJavaClasses, or scripted classes in
// tests). Main thread only, except that proxies (MakeProxy) may be called from any thread.
#include <map>
#include <memory>
#include <string>

#include "sdk/java/JavaClass.h"
#include "sdk/java/JavaProxy.h"
#include "sdk/java/MainThread.h"

namespace Sdk::Java {

class JavaBridge {
public:
    // The engine player's main class (static field "currentActivity") and its Java package's device
    // utility class.
    static constexpr const char* kPlayerClass = "org.pomvex.engine.PomvexPlayerActivity";
    static constexpr const char* kUtilsClass = "org.pomvex.engine.Utils";

    explicit JavaBridge(std::shared_ptr<MainThread> mainThread);

    // Adds a class, replacing one of the same name.
    void Register(std::shared_ptr<JavaClass> javaClass);
    // JavaException("java.lang.ClassNotFoundException") for a class that is not registered.
    std::shared_ptr<JavaClass> FindClass(const std::string& name) const;
    // A proxy for a Java listener interface whose calls land on the main thread.
    std::shared_ptr<JavaProxy> MakeProxy(const std::string& interfaceName) const;
    const std::shared_ptr<MainThread>& mainThread() const { return mainThread_; }

private:
    std::shared_ptr<MainThread> mainThread_;
    std::map<std::string, std::shared_ptr<JavaClass>> classes_;
};

} // namespace Sdk::Java
