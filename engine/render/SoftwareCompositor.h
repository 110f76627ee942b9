#pragma once
// Engine::SoftwareCompositor: draws into the offscreen back end's pixels with pixman (SIMD
// compositing): sprites as transformed, bilinear-filtered images, opaque fills, and whole
// premultiplied layers of the output's size (the interface). It works in output pixels; callers give
// logical draw pixels (origin top-left, y down) and the compositor applies the letterbox scale and
// offset.
//
// A sprite at its own size, unturned, untinted and on whole pixels is blended straight from its
// texture (a background or a board frame: no second copy of large pictures). Any other sprite is
// kept as it was filtered: the same texture drawn again with the same scale, turn and tint (and a
// position differing by whole pixels, or by less than 1/16 pixel) is only blended, which is what a
// board of resting pieces draws every frame. Entries not drawn in the last frame are dropped at the
// start of the next (BeginFrame). Main thread only; the surface must outlive the compositor.
//
// Between BeginRecording and EndRecording the fills and sprites are written down instead of drawn
// (the frame's draw list). AddDamage tells which output pixels the list draws differently from the
// list recorded the frame before, and Replay draws the list, inside the clip rectangle when one is
// set: pixman's clipping leaves every pixel inside it as an unclipped draw leaves it, so a frame
// drawn only where it changed equals one drawn whole.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/Math.h"

struct SDL_Surface;
union pixman_image;
typedef union pixman_image pixman_image_t;
struct pixman_box32;
typedef struct pixman_box32 pixman_box32_t;

namespace Engine {

class DamageRegion;
class Texture;

class SoftwareCompositor {
public:
    // An affine map [a b c; d e f]: x' = a x + b y + c, y' = d x + e y + f.
    using Affine = std::array<double, 6>;

    // surface: ARGB8888 or XRGB8888 pixels (the offscreen frame or a window's surface). logicalWidth x logicalHeight: the logical surface,
    // scaled uniformly to fit the output and centred.
    SoftwareCompositor(SDL_Surface* surface, int logicalWidth, int logicalHeight);
    ~SoftwareCompositor();
    SoftwareCompositor(const SoftwareCompositor&) = delete;
    SoftwareCompositor& operator=(const SoftwareCompositor&) = delete;

    // Starts a frame: drops the kept sprites that the last frame did not draw.
    void BeginFrame();
    // Kept transformed sprites (for tests and benchmarks).
    int cachedSprites() const { return static_cast<int>(cache_.size()); }
    int outputWidth() const;
    int outputHeight() const;
    int logicalWidth() const { return logicalW_; }
    int logicalHeight() const { return logicalH_; }

    // Fills the whole logical area with an opaque colour (no blending).
    void FillLogical(Color color);
    // Draws the texture rectangle src (texture pixels, top row first) through toLogical (source pixel
    // coordinates relative to src's corner -> logical draw pixels), tinted (colour multiplies, alpha
    // fades), with source-over blending.
    void DrawTexture(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                     const Affine& toLogical, Color tint);
    // Blends a premultiplied ARGB8888 layer of the output's size over the output, pixel for pixel.
    // A layer of another size is not drawn.
    void CompositeLayer(SDL_Surface* layer);

    // The draw list: see the header's opening.
    void BeginRecording();
    void EndRecording();
    // Forgets the list of the frame before: the next AddDamage damages all the new list draws.
    void ForgetRecording() { recordedValid_ = previousValid_ = false; }
    // Adds to damage the bounds of every command the new list draws otherwise than the old one
    // (all of the new list's when there is no old list to compare with).
    void AddDamage(DamageRegion& damage) const;
    // Draws the recorded list (inside the clip rectangle, when set).
    void Replay();

    // Restricts every draw to r (output pixels) as well as to the logical area; null lifts it.
    void SetClip(const SDL_Rect* r);
    // The output pixels of the logical area.
    SDL_Rect logicalRect() const;
    // Whether a logical pixel is exactly one output pixel, at a whole-pixel offset.
    bool drawsAtUnitScale() const;
    // Logical draw pixels to output pixels.
    double scale() const { return scale_; }
    double offsetX() const { return offsetX_; }
    double offsetY() const { return offsetY_; }

private:
    struct Key {
        std::uint64_t texture;
        int srcX, srcY, srcW, srcH;
        double a, b, d, e;
        int fractionX, fractionY; // sixteenths of a pixel
        std::uint32_t tint;
        auto tie() const {
            return std::tie(texture, srcX, srcY, srcW, srcH, a, b, d, e, fractionX, fractionY,
                            tint);
        }
        bool operator<(const Key& o) const { return tie() < o.tie(); }
    };
    struct Kept {
        pixman_image_t* image = nullptr;
        int offsetX = 0, offsetY = 0; // of the image's corner from the whole-pixel position
        long frame = 0;
    };
    struct Command {
        const Texture* texture = nullptr; // null: an opaque fill of the logical area
        std::uint64_t serial = 0;
        int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
        Affine toLogical{};
        Color tint;
        SDL_Rect bounds{0, 0, 0, 0}; // output pixels it may touch
        bool operator==(const Command& o) const;
    };
    // Where a sprite lands in output pixels, and the key of its filtered picture.
    struct Placement {
        Affine m;
        int x = 0, y = 0;
        Key key;
    };
    Placement Place(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                    const Affine& toLogical, Color tint) const;
    // Marks the filtered picture of a sprite as used this frame.
    void Keep(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
              const Affine& toLogical, Color tint);
    // Draws at once, whatever the recording state.
    void DrawTextureNow(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                        const Affine& toLogical, Color tint);
    void FillNow(Color color);
    SDL_Rect BoundsOf(int srcW, int srcH, const Affine& toLogical) const;

    Affine ToOutput(const Affine& toLogical) const;
    // The output pixels the logical area covers (SDL's viewport for the logical size).
    pixman_box32_t LogicalBox() const;
    // The texture rectangle as a premultiplied pixman image over the texture's own pixels.
    static pixman_image_t* SourceImage(const Texture& texture, int srcX, int srcY, int srcW,
                                       int srcH);
    // Blends the source rectangle as it is at output pixel (x, y) when m (to output pixels) only
    // moves it by whole pixels and the tint is white; false otherwise.
    bool DrawUnfiltered(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                        const Affine& m, int x, int y, int fractionX, int fractionY,
                        std::uint32_t tint);
    // Filters the source through the transform into a new image of the transformed bounds.
    Kept Filter(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                const Affine& toImage, Color tint) const;

    SDL_Surface* surface_;
    pixman_image_t* target_ = nullptr;
    std::vector<Command> commands_, previous_;
    bool recording_ = false;
    bool recordedValid_ = false; // commands_ holds a whole frame's list
    bool previousValid_ = false; // previous_ does
    bool clipped_ = false;
    SDL_Rect clip_{0, 0, 0, 0};
    std::map<Key, Kept> cache_;
    long frame_ = 0;
    double scale_ = 1, offsetX_ = 0, offsetY_ = 0;
    int logicalW_ = 0, logicalH_ = 0;
};

} // namespace Engine
