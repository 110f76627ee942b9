/*
 * Turns the registered canvases into a flat draw list each frame and puts it on the output, either
 * directly or through a retained layer that is redrawn only where the list changed. Two callbacks
 * in a Graphics draw pass drive it: Prepare lays out, records and updates the layer, then
 * DrawPrepared shows the result. DrawPrepared depends on the state Prepare left in drawsLayer_,
 * layer_, shown_ and recorded_, so it must run after it in the same frame. Recording walks each
 * canvas tree from parent to child, handing down the group alpha and the mask clip.
 */
#include "engine/ui/CanvasSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/RetainedLayer.h"
#include "engine/render/SoftwareCompositor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

// The clip handed down while recording. While active is false no mask applies and rect means
// nothing.
struct CanvasSystem::Clip {
    bool active = false;
    SDL_Rect rect{0, 0, 0, 0};
};

namespace {

// A key that orders objects as the hierarchy lists them: scene, root, then sibling indices.
std::vector<int> HierarchyKey(const Transform& transform, World& world) {
    // Indices are gathered from the object upwards and reversed at the end. The third child of the
    // second child of root 0 in scene 1 pushes 2, 1, 0, 1 and yields {1, 0, 1, 2}. Vectors compare
    // element by element and a prefix sorts first, so a parent comes before its descendants.
    std::vector<int> key;
    for (const Transform* t = &transform; t->parent(); t = t->parent())
        key.push_back(t->GetSiblingIndex());
    const Transform* top = &transform;
    while (top->parent()) top = top->parent();
    const GameObject& root = top->gameObject();
    std::vector<Scene*> scenes = world.LoadedScenes();
    Scene* scene = &root.scene();
    auto roots = world.RootObjects(*scene);
    int rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
    int sceneIndex =
        static_cast<int>(std::find(scenes.begin(), scenes.end(), scene) - scenes.begin());
    key.push_back(rootIndex);
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// Applies the layout of node and the interface elements below it, parents first.
void ApplyLayoutTree(Transform& node) {
    // An inactive object ends the walk for its whole subtree. One without a RectTransform is still
    // passed through, so elements below it get their layout.
    GameObject& object = node.gameObject();
    if (!object.activeSelf()) return;
    if (auto* rect = object.GetComponent<RectTransform>()) rect->ForceUpdate();
    for (Transform* child : node.children())
        if (!child->IsDestroyed()) ApplyLayoutTree(*child);
}

// A nested canvas below a layer's root that draws as a layer of its own.
bool SeparateLayer(const GameObject& object) {
    // A disabled canvas does not split off; its graphics stay in the layer around it.
    const Canvas* canvas = object.GetComponent<Canvas>();
    return canvas && canvas->enabled() && canvas->overrideSorting();
}

// layerRoot exempts the starting node from the separate layer test. Without it a nested canvas
// that overrides the sorting would exclude itself and yield no graphics.
void CollectGraphics(Transform& node, std::vector<Graphic*>& out, bool layerRoot) {
    GameObject& object = node.gameObject();
    if (object.IsDestroyed() || !object.activeSelf()) return;
    if (!layerRoot && SeparateLayer(object)) return;
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (Transform* child : node.children()) CollectGraphics(*child, out, false);
}

} // namespace

CanvasSystem::CanvasSystem(Runtime& runtime) : runtime_(runtime) {
    // The callbacks hold only a weak reference, which expires when the service and its alive_
    // member are destroyed; they then return without touching this. Prepare's callback answers
    // true in that case, as there is nothing left to draw that would need the whole frame.
    std::weak_ptr<bool> alive = alive_;
    runtime.Service<Graphics>().AddDrawPass(
        kDrawPassOrder,
        [this, alive](SDL_Renderer* renderer) {
            if (alive.lock()) DrawPrepared(renderer);
        },
        [this, alive](DamageRegion& damage) { return !alive.lock() || Prepare(damage); });
}

// Defined here, where RetainedLayer.h is included, because the header only forward-declares the
// type that layer_ has to delete.
CanvasSystem::~CanvasSystem() = default;

CanvasSystem& CanvasSystem::Current() { return Runtime::Current().Service<CanvasSystem>(); }

CanvasSystem* CanvasSystem::Find() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<CanvasSystem>() : nullptr;
}

void CanvasSystem::Register(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end())
        canvases_.push_back(&canvas);
}

void CanvasSystem::Unregister(Canvas& canvas) {
    canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), &canvas), canvases_.end());
}

std::vector<Canvas*> CanvasSystem::RootCanvases() const { return Sorted(false); }

std::vector<Canvas*> CanvasSystem::DrawnCanvases() const { return Sorted(true); }

std::vector<Canvas*> CanvasSystem::Sorted(bool nestedToo) const {
    // Each canvas is paired with its sortingOrder and hierarchy key. Pairs compare the order
    // first, so a canvas at order 1 follows all those at order 0, and the key decides only between
    // equal orders.
    std::vector<std::pair<std::pair<int, std::vector<int>>, Canvas*>> keyed;
    for (Canvas* canvas : canvases_) {
        if (!canvas->isActiveAndEnabled()) continue;
        if (!(nestedToo ? canvas->drawsOnItsOwn() : canvas->isRootCanvas())) continue;
        keyed.push_back(
            {{canvas->sortingOrder(), HierarchyKey(canvas->transform(), runtime_.world())},
             canvas});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

void CanvasSystem::UpdateLayout() {
    for (Canvas* canvas : RootCanvases()) ApplyLayoutTree(canvas->transform());
}

std::vector<Graphic*> CanvasSystem::GraphicsInDrawOrder(Canvas& canvas) const {
    std::vector<Graphic*> out;
    CollectGraphics(canvas.transform(), out, true);
    return out;
}

bool CanvasSystem::Prepare(DamageRegion& damage) {
    // Layout comes before recording because the recorded mask rectangles are read from the
    // RectTransforms.
    UpdateLayout();
    Record();
    drawsLayer_ = false;
    Graphics& graphics = runtime_.Service<Graphics>();
    SoftwareCompositor* compositor = graphics.compositor();
    if (compositor && graphics.options().retainedInterface && UpdateRetained(*compositor, damage)) {
        drawsLayer_ = true;
        return true;
    }
    // Without a usable layer both the layer and the list describing it go, so a later retained
    // frame starts from a new layer and not from an outdated comparison.
    layer_.reset();
    shown_.Clear();
    return false;
}

void CanvasSystem::DrawPrepared(SDL_Renderer* renderer) {
    if (!renderer) return;
    Graphics& graphics = runtime_.Service<Graphics>();
    SoftwareCompositor* compositor = graphics.compositor();
    if (drawsLayer_ && layer_ && compositor) {
        if (shown_.empty()) return;
        // What the frame's renderer has queued lands under the layer.
        SDL_RenderFlush(renderer);
        layer_->CompositeOnto(*compositor);
        return;
    }
    recorded_.Submit(renderer);
}

SDL_Rect CanvasSystem::OutputBounds(const CanvasDrawList& list, std::size_t i,
                                    const SoftwareCompositor& compositor) {
    SDL_Rect r = list.Bounds(i);
    if (r.w <= 0 || r.h <= 0) return {0, 0, 0, 0};
    double s = compositor.scale();
    // Off the unit scale SDL rounds the scaled corners its own way: a pixel more each side.
    int margin = compositor.drawsAtUnitScale() ? 0 : 1;
    // Edges round outwards so the rectangle covers every pixel touched. With scale 1.5, offset 10
    // and margin 1, x 3 and width 5 give floor(14.5) - 1 = 13 and ceil(22) + 1 = 23, a width of
    // 10.
    int x0 = static_cast<int>(std::floor(r.x * s + compositor.offsetX())) - margin;
    int y0 = static_cast<int>(std::floor(r.y * s + compositor.offsetY())) - margin;
    int x1 = static_cast<int>(std::ceil((r.x + r.w) * s + compositor.offsetX())) + margin;
    int y1 = static_cast<int>(std::ceil((r.y + r.h) * s + compositor.offsetY())) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

bool CanvasSystem::UpdateRetained(SoftwareCompositor& compositor, DamageRegion& damage) {
    if (!layer_) layer_ = std::make_unique<RetainedLayer>();
    if (!layer_->Fit(compositor)) {
        layer_.reset();
        return false;
    }
    // The layer already shows this list, so the frame gets no damage from the interface.
    if (layer_->current() && recorded_ == shown_) return true;
    layerDamage_.Clear();
    layerDamage_.SetBounds(compositor.logicalRect());
    // Without damage tracking the layer is drawn again whole, as the reference picture.
    bool partial = layer_->current() && compositor.drawsAtUnitScale() &&
                   runtime_.Service<Graphics>().options().damageTracking;
    if (!layer_->current()) {
        layerDamage_.AddAll();
    } else {
        const CanvasDrawList& before = shown_;
        const CanvasDrawList& now = recorded_;
        // Index i of the first callback refers to the old list and j to the new one. Bounds are
        // offered from both lists, since a command that moved has to be erased at its old place
        // and drawn at its new one.
        layerDamage_.AddChanged(
            before.size(), now.size(),
            [&](std::size_t i, std::size_t j) { return before[i] == now[j]; },
            [&](std::size_t i) { return OutputBounds(before, i, compositor); },
            [&](std::size_t i) { return OutputBounds(now, i, compositor); });
    }
    // The swap has to follow the comparison, which reads both lists through references. From here
    // shown_ is the new list; recorded_ keeps the old one, with its buffers, until the next Record
    // clears it.
    std::swap(recorded_, shown_);
    if (partial) {
        // A rectangle that cuts a textured command grows to hold it, until none does.
        for (bool grown = true; grown;) {
            grown = false;
            for (std::size_t i = 0; i < shown_.size(); ++i) {
                if (!shown_[i].texture) continue;
                SDL_Rect bounds = OutputBounds(shown_, i, compositor);
                int cut = layerDamage_.PartlyCovering(bounds);
                if (cut < 0) continue;
                layerDamage_.Grow(cut, bounds);
                grown = true;
            }
        }
        SDL_Renderer* renderer = layer_->BeginRedraw(layerDamage_.rects());
        // Damage is in output pixels but Submit takes logical ones. At unit scale only the offset
        // separates them: with an offset of 30, output x 50 is logical x 20.
        const int offsetX = static_cast<int>(compositor.offsetX());
        const int offsetY = static_cast<int>(compositor.offsetY());
        for (SDL_Rect r : layerDamage_.rects())
            shown_.Submit(renderer, SDL_Rect{r.x - offsetX, r.y - offsetY, r.w, r.h});
    } else {
        shown_.Submit(layer_->BeginRedraw());
    }
    layer_->EndRedraw();
    // Added only now, so the frame receives the rectangles at their grown size.
    for (const SDL_Rect& r : layerDamage_.rects()) damage.Add(r);
    return true;
}

void CanvasSystem::Record() {
    recorded_.Clear();
    for (Canvas* canvas : DrawnCanvases()) {
        Transform& root = canvas->transform();
        // A nested canvas drawn on its own is not reached through its ancestors, so their group
        // alpha is looked up here. The lookup starts at the parent because RecordNode applies the
        // canvas's own groups; starting at the canvas would count them twice. The clip starts
        // empty, so masks above a nested canvas do not cut it.
        float alpha = root.parent() ? CanvasGroup::AlphaFor(*root.parent()) : 1.0f;
        RecordNode(root, alpha, Clip{});
    }
}

void CanvasSystem::RecordNode(Transform& node, float alpha, const Clip& clip) {
    GameObject& object = node.gameObject();
    if (object.IsDestroyed() || !object.activeSelf()) return;
    // With 0.5 coming from above, a group of alpha 0.4 gives 0.2, or 0.4 when it ignores its
    // parents.
    for (CanvasGroup* group : object.GetComponents<CanvasGroup>())
        if (group->enabled())
            alpha = group->ignoreParentGroups() ? group->alpha() : alpha * group->alpha();

    // Narrowing a copy leaves the caller's clip as it was for the siblings.
    Clip own = clip;
    RectMask2D* mask = object.GetComponent<RectMask2D>();
    if (mask && mask->enabled()) {
        Rect bounds = RectTransform::Of(object).screenRect();
        float height = Canvas::ScreenSize().y;
        // Screen space has y up and SDL has y down, so the top edge is the screen height minus
        // yMax. On a screen 960 high, a mask from y 100 to 150 gets top 810 and height 50.
        SDL_Rect r{static_cast<int>(std::floor(bounds.x)),
                   static_cast<int>(std::floor(height - bounds.yMax())),
                   static_cast<int>(std::ceil(bounds.width)),
                   static_cast<int>(std::ceil(bounds.height))};
        if (own.active) {
            SDL_Rect both;
            if (!SDL_IntersectRect(&own.rect, &r, &both)) both = SDL_Rect{0, 0, 0, 0};
            r = both;
        }
        own.active = true;
        own.rect = r;
        // An empty clip rectangle would mean "no clipping" to SDL: nothing below is visible, so stop.
        if (r.w <= 0 || r.h <= 0) return;
    }

    // At alpha 0 only this object's graphics are skipped. The children are still visited, as a
    // group below that ignores its parents can bring the alpha back up.
    if (alpha > 0)
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            CanvasDrawCommand& command = recorded_.Add();
            if (!g->Record(alpha, command)) {
                recorded_.DropLast();
                continue;
            }
            command.clipped = own.active;
            command.clip = own.rect;
        }
    // A copy: recording may not change the hierarchy, but a destroyed child must not be visited.
    auto children = node.children();
    // Separate layers are left out because Record starts a walk of its own for them; visiting them
    // here would draw them twice. The destroyed test comes first so that such a child is not asked
    // for its canvas, and RecordNode returns at once for it.
    for (Transform* child : children)
        if (child->IsDestroyed() || !SeparateLayer(child->gameObject()))
            RecordNode(*child, alpha, own);
}

} // namespace Engine
