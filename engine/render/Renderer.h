#pragma once
// Engine::Renderer: the base of behaviours drawn in the world pass (sprites, particles). Renderers
// draw in ascending sortingLayer, then sortingOrder, then hierarchy order (roots in creation order,
// children after their parent in sibling order). Main thread only.
#include <vector>

#include "engine/core/Behaviour.h"

struct SDL_Renderer;

namespace Engine {

class Camera;
class Graphics;
class SoftwareCompositor;
class RenderRegistry;

// What a renderer needs to draw itself this frame.
struct DrawContext {
    SDL_Renderer* renderer = nullptr;
    const Camera* camera = nullptr;
    const Graphics* graphics = nullptr;
    // Set when the back end composites in software (offscreen): sprites draw through it, not SDL.
    SoftwareCompositor* compositor = nullptr;
};

class Renderer : public MonoBehaviour {
public:
    ~Renderer() override;

    int sortingLayer() const { return sortingLayer_; }
    void SetSortingLayer(int layer) { sortingLayer_ = layer; }
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Whether this renderer is active, enabled and has something to draw.
    virtual bool isVisible() const { return isActiveAndEnabled(); }

    virtual void Draw(const DrawContext& context) = 0;

    // The live renderers of the current runtime (or of registry) in the order they draw this frame.
    static std::vector<Renderer*> SortedForDrawing();
    static std::vector<Renderer*> SortedForDrawing(const RenderRegistry& registry);
    // The same into out, which keeps its storage: a frame that sorts allocates nothing.
    static void SortedForDrawing(const RenderRegistry& registry, std::vector<Renderer*>& out);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Leave();

    // The registry this renderer joined when it was enabled (its runtime's), null while disabled.
    RenderRegistry* registry_ = nullptr;
    int sortingLayer_ = 0;
    int sortingOrder_ = 0;
};

} // namespace Engine
