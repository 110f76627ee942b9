#pragma once
// Engine::RenderRegistry: the enabled cameras and renderers of one runtime, in the order they were
// enabled (runtime.Service<RenderRegistry>()). Cameras and renderers add themselves while enabled and
// remember the registry they joined, so two runtimes alive at once never see each other's objects.
// Main thread only.
#include <vector>

namespace Engine {

class Camera;
class Renderer;

class RenderRegistry {
public:
    RenderRegistry() = default;
    RenderRegistry(const RenderRegistry&) = delete;
    RenderRegistry& operator=(const RenderRegistry&) = delete;

    // The registry of the current runtime (made on first use); null without a runtime for Find.
    static RenderRegistry& Current();
    static RenderRegistry* Find();

    void Add(Camera& camera);
    void Remove(Camera& camera);
    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

private:
    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
};

} // namespace Engine
