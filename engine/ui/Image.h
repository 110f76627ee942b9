#pragma once
// Engine::Image: a graphic that shows a sprite (or plain colour without one) in its rectangle:
//   Simple   the sprite stretched over the rectangle (or fitted with preserveAspect);
//   Sliced   nine-sliced by the sprite's border, corners kept at their size;
//   Filled   part of the sprite, from fillOrigin by fillAmount: horizontally, vertically or as a
//            radial sweep around the centre (clockwise or not).
// Sizes: a sprite pixel is 1 / pixelsPerUnit() canvas units, with pixelsPerUnit() = the sprite's
// pixelsPerUnit x pixelsPerUnitMultiplier / the canvas's referencePixelsPerUnit. Main thread only.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/Vec4.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3 };

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    // Shown instead of sprite while set.
    const std::shared_ptr<Sprite>& overrideSprite() const {
        return overrideSprite_ ? overrideSprite_ : sprite_;
    }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite(); }

    Type type() const { return type_; }
    void SetType(Type type);
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value);
    bool fillCenter() const { return fillCenter_; }
    void SetFillCenter(bool value);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    // 0..1 (clamped).
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value);
    float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
    void SetPixelsPerUnitMultiplier(float value);

    // Sprite pixels per canvas unit (see above); 1 without a sprite and canvas.
    float pixelsPerUnit() const;
    bool hasBorder() const;
    // Sizes the rectangle to the active sprite's pixels / pixelsPerUnit() (nothing without a sprite).
    void SetNativeSize();

    std::shared_ptr<Texture> mainTexture() const override;

    // The nine-slice borders fitted to a drawn rectangle: scaled with the drawn size relative to the
    // element's own rectangle, then shrunk so that the two borders of an axis fit in it.
    static Vec4 GetAdjustedBorders(Vec4 border, Rect adjustedRect, Rect ownRect);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    // The rectangle the sprite's drawn pixels cover (transparent padding left out, aspect kept when asked).
    Vec4 DrawingDimensions(bool keepAspect) const;
    void GenerateSimple(VertexHelper& vh) const;
    void GenerateSliced(VertexHelper& vh) const;
    void GenerateFilled(VertexHelper& vh) const;

    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> overrideSprite_;
    Type type_ = Type::Simple;
    bool preserveAspect_ = false;
    bool fillCenter_ = true;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float pixelsPerUnitMultiplier_ = 1.0f;
};

} // namespace Engine
