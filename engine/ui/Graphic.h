#pragma once
// Engine::Graphic: the base of everything a canvas draws (images, texts, custom meshes). A graphic
// fills a VertexHelper in OnPopulateMesh with its mesh in its own rectangle's space; the canvas
// records it transformed to the screen (a CanvasDrawCommand, drawn with SDL_RenderGeometry), tinted by
// the graphic's colour, the tint of a selectable's transition and the alpha of the canvas groups
// above it. The mesh is made again when SetVerticesDirty was called or the rectangle or canvas scale
// changed. Main thread only.
//
// Hit tests: a graphic with raycastTarget is hit at a screen point inside its rectangle that every
// raycast filter on its object and its parents accepts (IsRaycastLocationValid of this graphic too).
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/Material.h"
#include "engine/ui/VertexHelper.h"

namespace Engine {

class Canvas;
struct CanvasDrawCommand;
class RectTransform;

class Graphic : public MonoBehaviour, public ICanvasRaycastFilter {
public:
    ~Graphic() override;

    Color color() const { return color_; }
    virtual void SetColor(Color color);
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }
    // A multiplier applied at draw time, set by a Selectable's colour transition.
    Color tintColor() const { return tint_; }
    void SetTintColor(Color tint) { tint_ = tint; }

    RectTransform& rectTransform() const;
    // The root canvas this graphic draws on, or null.
    Canvas* canvas() const;
    // The rectangle the mesh covers (the element's rect; no pixel snapping in overlay canvases).
    Rect GetPixelAdjustedRect() const;

    // Accepts every point; graphics with a shape or a transparent area override it.
    bool IsRaycastLocationValid(Vec2 screenPoint) const override;
    // Whether screenPoint hits this graphic: active, a raycast target, inside its rectangle and accepted
    // by every raycast filter on its object and its parents.
    bool Raycast(Vec2 screenPoint) const;

    void SetVerticesDirty() { verticesDirty_ = true; }
    void SetAllDirty() { verticesDirty_ = true; }

    // The material set on this graphic, or else defaultMaterial(); never null.
    const std::shared_ptr<Material>& material() const {
        return material_ ? material_ : defaultMaterial();
    }
    // Null goes back to the default.
    void SetMaterial(std::shared_ptr<Material> material);
    // What a graphic without a material of its own is drawn with.
    virtual const std::shared_ptr<Material>& defaultMaterial() const {
        return defaultGraphicMaterial();
    }
    // The engine's default material of interface graphics: "Default UI Material", without a
    // main texture.
    static const std::shared_ptr<Material>& defaultGraphicMaterial();

    // The texture the mesh's UVs refer to; null draws plain colour. Here: the material's.
    virtual std::shared_ptr<Texture> mainTexture() const { return material()->mainTexture; }

    // The current mesh (made again first when it is out of date).
    const VertexHelper& mesh();
    // Fills out (an empty command) with the mesh in draw pixels, the alpha of the canvas groups
    // above applied, and the texture. False when there is nothing to draw. The canvas calls it.
    bool Record(float groupAlpha, CanvasDrawCommand& out);

protected:
    // Fills vh with the mesh; the default is the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    void OnEnable() override;

private:
    std::shared_ptr<Material> material_;
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_ = true;
    bool verticesDirty_ = true;
    Rect meshRect_;
    float meshScale_ = 0;
    VertexHelper mesh_;
};

} // namespace Engine
