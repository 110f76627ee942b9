#pragma once
// Engine::CanvasSystem: the runtime service that knows the enabled canvases, keeps their layout up to
// date and draws the root canvases in a Graphics draw pass at order 1000 (over the world). Canvases
// register themselves while enabled. Main thread only; one per runtime (Runtime::Service).
//
// Each frame the canvases are recorded as a CanvasDrawList. With the offscreen compositor (and
// GraphicsOptions::retainedInterface) the list is drawn into a RetainedLayer only when it differs
// from the list the layer shows, and the layer is blended over every frame: a still interface costs
// the recording and one blend, not a redraw. Otherwise the list is drawn onto the frame each time.
// Where the layer's pixels are the output's at one to one, only the rectangles around the
// commands that changed are drawn again; the frame's damage gets those rectangles. A textured
// command is drawn again only whole (SDL's scaled copies sample differently once clipped), so a
// rectangle that cuts one grows to hold it.
#include <memory>
#include <vector>

#include "engine/render/DamageRegion.h"
#include "engine/ui/CanvasDrawList.h"

struct SDL_Renderer;

namespace Engine {

class Canvas;
class Graphic;
class RetainedLayer;
class Runtime;
class SoftwareCompositor;
class Transform;

class CanvasSystem {
public:
    static constexpr int kDrawPassOrder = 1000;

    explicit CanvasSystem(Runtime& runtime);
    ~CanvasSystem();
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;

    // The service of the current runtime (made on first use), or null without a runtime for Find.
    static CanvasSystem& Current();
    static CanvasSystem* Find();

    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // Active root canvases in draw order: ascending sortingOrder, equal orders in hierarchy order.
    std::vector<Canvas*> RootCanvases() const;
    // The canvases that draw as layers of their own (roots and nested canvases that override the
    // sorting), in the same order.
    std::vector<Canvas*> DrawnCanvases() const;
    // Writes every element's Transform from its layout, parents first.
    void UpdateLayout();
    // The active and enabled graphics a canvas layer draws, in draw order (the last one lies on top);
    // nested canvases that draw on their own are left out.
    std::vector<Graphic*> GraphicsInDrawOrder(Canvas& canvas) const;
    // Every canvas layer is drawn in two halves, as the draw pass runs them: Prepare records the
    // canvases, brings the retained layer up to date and adds the output pixels it changed to
    // damage (false without a layer: the frame is then drawn whole); DrawPrepared draws them.
    bool Prepare(DamageRegion& damage);
    void DrawPrepared(SDL_Renderer* renderer);
    // The retained layer the interface is drawn into; null while there is none (no compositor, or
    // retaining is off).
    const RetainedLayer* retainedLayer() const { return layer_.get(); }

private:
    struct Clip;
    std::vector<Canvas*> Sorted(bool nestedToo) const;
    void Record();
    void RecordNode(Transform& node, float alpha, const Clip& clip);
    // Brings the retained layer up to date and blends it over the frame; false when there is no
    // layer to draw into (the caller draws the list onto the frame).
    bool UpdateRetained(SoftwareCompositor& compositor, DamageRegion& damage);
    // The output rectangle command i of list may touch.
    static SDL_Rect OutputBounds(const CanvasDrawList& list, std::size_t i,
                                 const SoftwareCompositor& compositor);

    Runtime& runtime_;
    // The draw pass outlives this service when Graphics goes later; it checks this flag first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Canvas*> canvases_;
    CanvasDrawList recorded_;              // this frame's
    CanvasDrawList shown_;                 // what the retained layer holds
    std::unique_ptr<RetainedLayer> layer_; // holds shown_ when current
    bool drawsLayer_ = false;              // this frame's interface is the layer
    DamageRegion layerDamage_;             // what this frame draws again in the layer
};

} // namespace Engine
