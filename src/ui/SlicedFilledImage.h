#pragma once
// SlicedFilledImage: an image that is nine-sliced by its sprite's border and, at the same time, filled
// from one edge by fillAmount: the border cells keep their size and the fill cuts through the cells it
// reaches. Without a border the sprite's drawn pixels are filled as one quad. Hit tests can ignore
// transparent pixels (alphaHitTestMinimumThreshold) and always ignore the unfilled part.
// Main thread only.
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Vec4.h"
#include "engine/ui/Graphic.h"

class SlicedFilledImage : public Engine::Graphic {
public:
    enum class FillDirection { Right = 0, Left = 1, Up = 2, Down = 3 };

    const std::shared_ptr<Engine::Sprite>& sprite() const { return m_Sprite; }
    void SetSprite(std::shared_ptr<Engine::Sprite> value);
    // Reading gives the active sprite; setting shows value instead of sprite while it is set.
    const std::shared_ptr<Engine::Sprite>& overrideSprite() const { return activeSprite(); }
    void SetOverrideSprite(std::shared_ptr<Engine::Sprite> value);
    const std::shared_ptr<Engine::Sprite>& activeSprite() const {
        return m_OverrideSprite ? m_OverrideSprite : m_Sprite;
    }

    FillDirection fillDirection() const { return m_FillDirection; }
    void SetFillDirection(FillDirection value);
    float fillAmount() const { return m_FillAmount; }
    void SetFillAmount(float value); // clamped to 0..1
    bool fillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool value);
    float pixelsPerUnitMultiplier() const { return m_PixelsPerUnitMultiplier; }
    void SetPixelsPerUnitMultiplier(float value); // at least 0.01
    // Sprite pixels per canvas unit: the sprite's (100 without one) x the multiplier / the canvas's
    // reference pixels per unit (100 without a canvas).
    float pixelsPerUnit() const;
    bool hasBorder() const;
    float alphaHitTestMinimumThreshold() const { return m_AlphaHitTestMinimumThreshold; }
    void SetAlphaHitTestMinimumThreshold(float value) { m_AlphaHitTestMinimumThreshold = value; }

    // The sprite's texture; without a sprite the material's main texture; else (no texture of either,
    // or a sprite whose atlas is not loaded yet) the engine's white texture. The material is the
    // graphic's: the one set, else the default.
    std::shared_ptr<Engine::Texture> mainTexture() const override;

    // Layout-element answers.
    float minWidth() const { return 0; }
    float preferredWidth() const;
    float flexibleWidth() const { return -1; }
    float minHeight() const { return 0; }
    float preferredHeight() const;
    float flexibleHeight() const { return -1; }
    int layoutPriority() const { return 0; }

    // The raycast filter: false on the unfilled part and, above a positive threshold, on pixels whose
    // alpha is below it.
    bool IsRaycastLocationValid(Engine::Vec2 screenPoint) const override;

protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void GenerateSlicedFilledSprite(Engine::VertexHelper& vh) const;
    // Adds the quad (x = left, y = bottom, z = right, w = top) with its UVs, cut to the fraction f of
    // the fill direction.
    void GenerateFilledSprite(Engine::VertexHelper& vh, Engine::Vec4 vertices, Engine::Vec4 uvs,
                              float f) const;
    // The sprite's border in canvas units fitted to the drawn rectangle.
    Engine::Vec4 AdjustedBorders(Engine::Rect adjustedRect) const;
    // A point of the drawn rectangle (from its lower-left corner) in the sprite's own pixels.
    Engine::Vec2 MapCoordinate(Engine::Vec2 local, Engine::Rect rect) const;

    // Atlas tracking: an image whose sprite has no texture yet waits for its atlas to be registered.
    void TrackSprite();
    void UntrackSprite();
    static void OnAtlasRegistered(const std::shared_ptr<Engine::SpriteAtlas>& atlas);

    std::shared_ptr<Engine::Sprite> m_Sprite;
    FillDirection m_FillDirection = FillDirection::Right;
    float m_FillAmount = 1.0f;
    bool m_FillCenter = true;
    float m_PixelsPerUnitMultiplier = 1.0f;
    std::shared_ptr<Engine::Sprite> m_OverrideSprite;
    float m_AlphaHitTestMinimumThreshold = 0.0f;
    bool m_Tracked = false;
};
