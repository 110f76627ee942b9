#pragma once
// Engine::Canvas: the root of a tree of interface elements drawn over the world in screen space
// (an overlay). Root canvases draw in ascending sortingOrder, equal orders in hierarchy order; inside
// a canvas, elements draw in hierarchy order (parents before children, siblings in order), so later
// elements lie on top and are hit first. A canvas under another canvas is laid out as part of its
// parent, and drawn as part of it unless it overrides the sorting. Main thread only.
//
// A root canvas places its own Transform at the screen: its world space is screen pixels (origin
// bottom-left, y up), scaled by scaleFactor (canvas units to pixels) from its CanvasScaler.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine {

class RectTransform;

class Canvas final : public Behaviour {
public:
    ~Canvas() override;

    int sortingOrder() const { return sortingOrder_; }
    // Giving a canvas an order also makes a nested canvas keep it (overrideSorting).
    void SetSortingOrder(int order) {
        sortingOrder_ = order;
        overrideSorting_ = true;
    }
    // A nested canvas with overrideSorting draws (and is hit) as a layer of its own, sorted with the
    // root canvases by its sortingOrder, instead of inside its parent canvas.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // Whether the canvas draws as a layer of its own: a root canvas or a nested one that overrides
    // the sorting.
    bool drawsOnItsOwn() const { return isRootCanvas() || overrideSorting_; }

    // Canvas units to screen pixels: the CanvasScaler's factor when the object has an enabled one,
    // else the value set here (1 by default).
    float scaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1.0f; }
    // Sprite pixels per canvas unit at a sprite's own pixelsPerUnit: the scaler's (100 without one).
    float referencePixelsPerUnit() const;
    // The size of a root canvas in canvas units: the screen size / scaleFactor.
    Vec2 size() const;

    // True when no canvas lies above this one.
    bool isRootCanvas() const;
    Canvas& rootCanvas();

    RectTransform& rectTransform() const;

    // The logical surface in pixels (from Graphics; 540 x 960 without it).
    static Vec2 ScreenSize();
    // Brings every root canvas's layout up to date now (the event system and drawing do it each frame).
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RectTransform;
    // Puts a root canvas's Transform at the screen's pivot point with the canvas scale.
    void ApplyScreenPlacement() const;

    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

} // namespace Engine
