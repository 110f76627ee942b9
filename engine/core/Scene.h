#pragma once
// Engine::Scene: a named set of root objects loaded and unloaded together. The world owns scenes;
// a Scene* stays valid for the life of the world (an unloaded scene reads isLoaded() false).
#include <string>

namespace Engine {

class Scene {
public:
    Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // The scene that holds objects kept across scene loads.
    bool isDontDestroyOnLoad() const { return handle_ == kDontDestroyOnLoadHandle; }

    static constexpr int kDontDestroyOnLoadHandle = -1;

private:
    friend class World;
    std::string name_;
    int handle_;
    bool loaded_ = true;
};

} // namespace Engine
