/*
 * Draws sprites, fills and whole layers into an SDL surface with pixman, sprites and fills either
 * at once or from a recorded list. While recording, draws are only stored; AddDamage then compares
 * them with the previous recording, and Replay draws those that touch the clip. A sprite that
 * needs no scaling, turning or tint is copied straight from its texture; others are filtered once
 * into a picture kept in a cache. BeginFrame drops pictures that have gone unused, so it has to
 * run once per frame for the cache to age properly.
 */
#include "engine/render/SoftwareCompositor.h"

#include <SDL.h>
#include <pixman.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/DamageRegion.h"
#include "engine/render/Texture.h"

namespace Engine {
namespace {

// Opaque textures are read as 32-bit words straight from their RGBA bytes.
static_assert(std::endian::native == std::endian::little);

// Rounded to 8 bits first, as SDL rounds its draw colours, so both back ends fill alike.
std::uint16_t Channel16(float v) {
    // Multiplying by 257 spreads 8 bits evenly over 16: 255 becomes 65535, and 0.5 rounds to 128
    // and becomes 32896.
    return static_cast<std::uint16_t>(std::lround(Mathf::Clamp01(v) * 255.0f) * 257);
}

// A premultiplied solid colour.
pixman_color_t Premultiplied(Color c) {
    float a = Mathf::Clamp01(c.a);
    return {Channel16(c.r * a), Channel16(c.g * a), Channel16(c.b * a), Channel16(a)};
}

// The image shares the surface's memory, so the surface must outlive it. The caller releases the
// image.
pixman_image_t* Wrap(SDL_Surface* surface) {
    // A window's surface may have no alpha (XRGB8888).
    pixman_format_code_t format = surface->format->Amask ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
    return pixman_image_create_bits(format, surface->w, surface->h,
                                    static_cast<std::uint32_t*>(surface->pixels), surface->pitch);
}

// Pixman's transforms lead from destination to source, the reverse of the sprite's matrix. False
// when the matrix has no inverse, as with a zero scale, or when the inverse does not fit pixman's
// fixed-point numbers.
bool Invert(const SoftwareCompositor::Affine& m, pixman_transform_t& out) {
    pixman_f_transform f;
    f.m[0][0] = m[0], f.m[0][1] = m[1], f.m[0][2] = m[2];
    f.m[1][0] = m[3], f.m[1][1] = m[4], f.m[1][2] = m[5];
    f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
    pixman_f_transform inverse;
    if (!pixman_f_transform_invert(&inverse, &f)) return false;
    return pixman_transform_from_pixman_f_transform(&out, &inverse) != 0;
}

} // namespace

SoftwareCompositor::SoftwareCompositor(SDL_Surface* surface, int logicalWidth, int logicalHeight)
    : surface_(surface), logicalW_(logicalWidth), logicalH_(logicalHeight) {
    // The surface is borrowed: the destructor releases this wrapper but not the surface.
    target_ = Wrap(surface_);
    // The logical surface keeps its aspect inside the output, centred (as SDL_RenderSetLogicalSize).
    scale_ = std::min(static_cast<double>(surface_->w) / logicalW_,
                      static_cast<double>(surface_->h) / logicalH_);
    // A logical 1080x1920 in an output of 1920x1080 has scale 0.5625 and is 607.5 pixels wide, so
    // offsetX_ is 656.25 and offsetY_ is 0.
    offsetX_ = (surface_->w - logicalW_ * scale_) / 2;
    offsetY_ = (surface_->h - logicalH_ * scale_) / 2;
    // Nothing lands in the letterbox bars, whatever the sprites' size.
    SetClip(nullptr);
}

pixman_box32_t SoftwareCompositor::LogicalBox() const {
    // SDL's viewport for a logical size: the scaled side rounded down, the bars split evenly.
    int w = surface_->w, h = surface_->h;
    // Compares the aspect ratios by cross-multiplying in 64 bits, which avoids both rounding and
    // overflow. True means bars at the left and right.
    if (static_cast<long long>(w) * logicalH_ > static_cast<long long>(h) * logicalW_) {
        int inner = static_cast<int>(std::floor(logicalW_ * scale_));
        // For the 607.5 pixel width above, inner is 607 and x is 656, so the box runs from 656 to
        // 1263.
        int x = (w - inner) / 2;
        return {x, 0, x + inner, h};
    }
    int inner = static_cast<int>(std::floor(logicalH_ * scale_));
    int y = (h - inner) / 2;
    return {0, y, w, y + inner};
}

SoftwareCompositor::~SoftwareCompositor() {
    // Each cached picture holds one pixman reference that belongs to the cache.
    for (auto& entry : cache_) pixman_image_unref(entry.second.image);
    if (target_) pixman_image_unref(target_);
}

// The matrix is stored by rows, with the translation in elements 2 and 5; the letterbox offset
// applies to those alone.
SoftwareCompositor::Affine SoftwareCompositor::ToOutput(const Affine& m) const {
    return {m[0] * scale_, m[1] * scale_, m[2] * scale_ + offsetX_,
            m[3] * scale_, m[4] * scale_, m[5] * scale_ + offsetY_};
}

void SoftwareCompositor::FillLogical(Color color) {
    if (recording_) {
        // A command without a texture stands for a fill; Replay tells the two apart by that.
        Command command;
        command.tint = color.WithAlpha(1.0f);
        command.bounds = logicalRect();
        commands_.push_back(command);
        return;
    }
    FillNow(color);
}

void SoftwareCompositor::FillNow(Color color) {
    pixman_color_t c = Premultiplied(color.WithAlpha(1.0f));
    pixman_box32_t box = LogicalBox();
    // SRC overwrites what was there instead of blending. The clip of the target still applies, so
    // a replayed fill stays inside the damaged area.
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target_, &c, 1, &box);
}

void SoftwareCompositor::BeginFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A picture survives one frame without use: in frame 10, one last used in frame 9 stays
        // and one from frame 8 goes.
        if (it->second.frame < frame_ - 1) {
            pixman_image_unref(it->second.image);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SoftwareCompositor::DrawTexture(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                                     const Affine& toLogical, Color tint) {
    if (srcW <= 0 || srcH <= 0 || tint.a <= 0) return;
    srcX = std::clamp(srcX, 0, texture.width() - 1);
    srcY = std::clamp(srcY, 0, texture.height() - 1);
    // Cuts the rectangle at the texture's edge: 10 pixels from column 60 of a texture 64 wide
    // become 4.
    srcW = std::min(srcW, texture.width() - srcX);
    srcH = std::min(srcH, texture.height() - srcY);
    if (!recording_) {
        DrawTextureNow(texture, srcX, srcY, srcW, srcH, toLogical, tint);
        return;
    }
    Command command;
    // Only the pointer is stored, so the texture must live until the last Replay of this
    // recording. The serial is what later comparisons use.
    command.texture = &texture;
    command.serial = texture.serial();
    command.srcX = srcX, command.srcY = srcY, command.srcW = srcW, command.srcH = srcH;
    command.toLogical = toLogical;
    command.tint = tint;
    command.bounds = BoundsOf(srcW, srcH, toLogical);
    // A draw wholly outside the logical area is not recorded and so causes no damage.
    if (command.bounds.w <= 0 || command.bounds.h <= 0) return;
    commands_.push_back(command);
    // Its filtered picture stays kept while the sprite is drawn, also in frames whose damage does
    // not reach it.
    Keep(texture, srcX, srcY, srcW, srcH, toLogical, tint);
}

// The output pixels a draw may touch, cut to the logical area; an empty rectangle when it lies
// outside. Damage and Replay rely on this never being too small.
SDL_Rect SoftwareCompositor::BoundsOf(int srcW, int srcH, const Affine& toLogical) const {
    Affine m = ToOutput(toLogical);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    const double cx[4] = {0, static_cast<double>(srcW), static_cast<double>(srcW), 0};
    const double cy[4] = {0, 0, static_cast<double>(srcH), static_cast<double>(srcH)};
    for (int i = 0; i < 4; ++i) {
        double x = m[0] * cx[i] + m[1] * cy[i] + m[2];
        double y = m[3] * cx[i] + m[4] * cy[i] + m[5];
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    // A pixel of margin: filtering and the sixteenth-pixel placement reach just past the corners.
    SDL_Rect area = logicalRect();
    // Limited while still a double, so a far-off coordinate cannot overflow the conversion to int.
    // Corners from 10.2 to 20.5 give 9 to 22, a width of 13.
    double left = std::max(std::floor(x0) - 1, static_cast<double>(area.x));
    double top = std::max(std::floor(y0) - 1, static_cast<double>(area.y));
    double right = std::min(std::ceil(x1) + 1, static_cast<double>(area.x + area.w));
    double bottom = std::min(std::ceil(y1) + 1, static_cast<double>(area.y + area.h));
    if (right <= left || bottom <= top) return {0, 0, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// Splits a draw into a whole-pixel position and the cache key for the rest. Keep and
// DrawTextureNow both use it, so they arrive at the same key for the same draw.
SoftwareCompositor::Placement SoftwareCompositor::Place(const Texture& texture, int srcX, int srcY,
                                                       int srcW, int srcH,
                                                       const Affine& toLogical,
                                                       Color tint) const {
    Placement p;
    p.m = ToOutput(toLogical);
    const Affine& m = p.m;
    // The position in whole pixels, and the rest in sixteenths of a pixel.
    double wholeX = std::floor(m[2]), wholeY = std::floor(m[5]);
    // 12.34 becomes 12 and 5 sixteenths, since 0.34 * 16 is 5.44. Fewer distinct fractions mean
    // that more draws share a picture, at a cost of at most 1/32 pixel in position.
    int fractionX = static_cast<int>(std::lround((m[2] - wholeX) * 16));
    int fractionY = static_cast<int>(std::lround((m[5] - wholeY) * 16));
    // Just below a whole pixel rounds to it.
    if (fractionX == 16) {
        // 12.98 gives 15.68 sixteenths, which rounds to 16 and is carried over to 13 and 0.
        wholeX += 1;
        fractionX = 0;
    }
    if (fractionY == 16) {
        wholeY += 1;
        fractionY = 0;
    }
    auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(Mathf::Clamp01(v) * 255));
    };
    p.x = static_cast<int>(wholeX);
    p.y = static_cast<int>(wholeY);
    // The whole-pixel position is left out, so a sprite that moves by whole pixels reuses its
    // picture. Scale and turn are compared exactly, and any change in them needs a new one.
    p.key = Key{texture.serial(),
                srcX,
                srcY,
                srcW,
                srcH,
                m[0],
                m[1],
                m[3],
                m[4],
                fractionX,
                fractionY,
                byte(tint.r) << 24 | byte(tint.g) << 16 | byte(tint.b) << 8 | byte(tint.a)};
    return p;
}

// Marks an existing picture as used in this frame; it never makes one.
void SoftwareCompositor::Keep(const Texture& texture, int srcX, int srcY, int srcW, int srcH,
                              const Affine& toLogical, Color tint) {
    Placement p = Place(texture, srcX, srcY, srcW, srcH, toLogical, tint);
    auto it = cache_.find(p.key);
    if (it != cache_.end()) it->second.frame = frame_;
}

void SoftwareCompositor::DrawTextureNow(const Texture& texture, int srcX, int srcY, int srcW,
                                        int srcH, const Affine& toLogical, Color tint) {
    Placement p = Place(texture, srcX, srcY, srcW, srcH, toLogical, tint);
    const Affine& m = p.m;
    const Key& key = p.key;
    if (DrawUnfiltered(texture, srcX, srcY, srcW, srcH, m, p.x, p.y, key.fractionX, key.fractionY,
                       key.tint))
        return;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        // The whole pixels are left out here and added when compositing, which keeps the picture
        // independent of them.
        Affine toImage{m[0], m[1], key.fractionX / 16.0, m[3], m[4], key.fractionY / 16.0};
        Kept kept = Filter(texture, srcX, srcY, srcW, srcH, toImage, tint);
        // Nothing is cached on failure, so the next draw with this key tries again.
        if (!kept.image) return;
        it = cache_.emplace(key, kept).first;
    }
    Kept& kept = it->second;
    kept.frame = frame_;
    // The offset is where the picture starts relative to the sprite's origin; it is negative when
    // a turned sprite reaches left of or above it.
    pixman_image_composite32(PIXMAN_OP_OVER, kept.image, nullptr, target_, 0, 0, 0, 0,
                             p.x + kept.offsetX, p.y + kept.offsetY,
                             pixman_image_get_width(kept.image),
                             pixman_image_get_height(kept.image));
}

// The image reads the texture's own pixels without a copy, so the texture must outlive it, and the
// caller must release it. The const casts are there for pixman's signature; the image is used as a
// source only.
pixman_image_t* SoftwareCompositor::SourceImage(const Texture& texture, int srcX, int srcY,
                                                int srcW, int srcH) {
    // Counted in pixels: column 3 of row 2 in a texture 64 wide is 131. The opaque branch steps
    // through bytes and multiplies by 4, the other steps through words. Both use the full texture
    // row as the stride, so a sub-rectangle's rows line up.
    size_t corner = static_cast<size_t>(srcY) * static_cast<size_t>(texture.width()) +
                    static_cast<size_t>(srcX);
    if (texture.opaque()) {
        // RGBA bytes are the 32-bit words 0xAABBGGRR on a little-endian machine; with full alpha
        // they need no premultiplying (and outside the image pixman still reads transparent).
        auto* rgba = const_cast<std::uint8_t*>(texture.pixels().data()) + corner * 4;
        return pixman_image_create_bits(PIXMAN_x8b8g8r8, srcW, srcH,
                                        reinterpret_cast<std::uint32_t*>(rgba),
                                        texture.width() * 4);
    }
    const std::vector<std::uint32_t>& pixels = texture.premultipliedPixels();
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, srcW, srcH,
                                    const_cast<std::uint32_t*>(pixels.data()) + corner,
                                    texture.width() * 4);
}

bool SoftwareCompositor::DrawUnfiltered(const Texture& texture, int srcX, int srcY, int srcW,
                                        int srcH, const Affine& m, int x, int y, int fractionX,
                                        int fractionY, std::uint32_t tint) {
    // Only a sprite at its own size, unturned and unmirrored, on whole pixels and untinted: its
    // pixels are the texture's as they are. Scales carry float rounding (a camera of size 4.8 has
    // 99.99999 pixels per unit); 1e-5 is a hundredth of a pixel across a 1000 pixel sprite.
    constexpr double kSame = 1e-5;
    if (std::fabs(m[0] - 1) > kSame || std::fabs(m[4] - 1) > kSame || std::fabs(m[1]) > kSame ||
        std::fabs(m[3]) > kSame || fractionX != 0 || fractionY != 0 || tint != 0xFFFFFFFFu)
        return false;
    pixman_image_t* source = SourceImage(texture, srcX, srcY, srcW, srcH);
    // False sends the caller on to the filtered path.
    if (!source) return false;
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target_, 0, 0, 0, 0, x, y, srcW,
                             srcH);
    pixman_image_unref(source);
    return true;
}

// Draws the sprite scaled, turned and tinted into a new picture just large enough for it. The
// early returns give back no picture, which the caller checks for.
SoftwareCompositor::Kept SoftwareCompositor::Filter(const Texture& texture, int srcX, int srcY,
                                                    int srcW, int srcH, const Affine& toImage,
                                                    Color tint) const {
    // The bounds of the four transformed corners.
    double xs[4], ys[4];
    const double cx[4] = {0, static_cast<double>(srcW), static_cast<double>(srcW), 0};
    const double cy[4] = {0, 0, static_cast<double>(srcH), static_cast<double>(srcH)};
    for (int i = 0; i < 4; ++i) {
        xs[i] = toImage[0] * cx[i] + toImage[1] * cy[i] + toImage[2];
        ys[i] = toImage[3] * cx[i] + toImage[4] * cy[i] + toImage[5];
    }
    Kept kept;
    // Corners from -3.4 to 12.2 give an offset of -4 and a width of 13 + 4 = 17.
    kept.offsetX = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
    kept.offsetY = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
    int w = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) - kept.offsetX;
    int h = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) - kept.offsetY;
    // A sprite far larger than the output is not worth keeping whole; such draws are rare.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 4LL * surface_->w * surface_->h)
        return kept;
    pixman_transform_t inverse;
    Affine placed = toImage;
    // Moves the sprite so that its top left bound falls on pixel 0, 0 of the picture.
    placed[2] -= kept.offsetX;
    placed[5] -= kept.offsetY;
    if (!Invert(placed, inverse)) return kept;

    // The source rectangle as an image of its own: filtering never reads its neighbours, and
    // outside it everything is transparent, which also smooths the edges of turned sprites.
    pixman_image_t* source = SourceImage(texture, srcX, srcY, srcW, srcH);
    if (!source) return kept;
    pixman_image_set_transform(source, &inverse);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    kept.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, nullptr, 0);
    if (kept.image) {
        // The tint multiplies each channel (premultiplied, so alpha fades all four).
        pixman_image_t* mask = nullptr;
        // An untinted sprite needs no mask.
        if (!(tint.r >= 1 && tint.g >= 1 && tint.b >= 1 && tint.a >= 1)) {
            pixman_color_t c = Premultiplied(tint);
            mask = pixman_image_create_solid_fill(&c);
            // Makes each mask channel multiply its own colour channel; otherwise the mask's alpha
            // alone would count and the tint's colour would be lost.
            pixman_image_set_component_alpha(mask, 1);
        }
        // SRC, because the picture is new and has nothing to blend with; OVER comes when it is put
        // on the target.
        pixman_image_composite32(PIXMAN_OP_SRC, source, mask, kept.image, 0, 0, 0, 0, 0, 0, w, h);
        if (mask) pixman_image_unref(mask);
    }
    pixman_image_unref(source);
    return kept;
}

int SoftwareCompositor::outputWidth() const { return surface_->w; }
int SoftwareCompositor::outputHeight() const { return surface_->h; }

void SoftwareCompositor::CompositeLayer(SDL_Surface* layer) {
    // Pixels are matched one to one without scaling, so a layer of another size is ignored.
    if (!layer || layer->w != surface_->w || layer->h != surface_->h) return;
    pixman_image_t* source = Wrap(layer);
    if (!source) return;
    pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, target_, 0, 0, 0, 0, 0, 0, layer->w,
                             layer->h);
    pixman_image_unref(source);
}

} // namespace Engine

namespace Engine {

// Textures are compared by serial, and the pointers only for being null: those in the previous
// recording may belong to textures that are gone by now.
bool SoftwareCompositor::Command::operator==(const Command& o) const {
    return serial == o.serial && (texture == nullptr) == (o.texture == nullptr) && srcX == o.srcX &&
           srcY == o.srcY && srcW == o.srcW && srcH == o.srcH && toLogical == o.toLogical &&
           tint == o.tint && bounds.x == o.bounds.x && bounds.y == o.bounds.y &&
           bounds.w == o.bounds.w && bounds.h == o.bounds.h;
}

SDL_Rect SoftwareCompositor::logicalRect() const {
    pixman_box32_t box = LogicalBox();
    return {box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1};
}

// An output of 101x100 for a logical 100x100 has scale 1 but an offsetX_ of 0.5, so the answer is
// false.
bool SoftwareCompositor::drawsAtUnitScale() const {
    return scale_ == 1.0 && offsetX_ == std::floor(offsetX_) && offsetY_ == std::floor(offsetY_);
}

void SoftwareCompositor::BeginRecording() {
    // The last recording becomes the one to compare with, and swapping lets both lists keep their
    // storage.
    std::swap(commands_, previous_);
    previousValid_ = recordedValid_;
    commands_.clear();
    // Stays false until EndRecording, so a recording that was never finished is not used for
    // comparison by the next one.
    recordedValid_ = false;
    recording_ = true;
}

void SoftwareCompositor::EndRecording() {
    recording_ = false;
    recordedValid_ = true;
}

void SoftwareCompositor::AddDamage(DamageRegion& damage) const {
    // Without a finished recording to compare with, all that is drawn now counts as changed.
    if (!previousValid_) {
        for (const Command& c : commands_) damage.Add(c.bounds);
        return;
    }
    // Bounds are supplied from both lists because a moved sprite changes two places: where it was
    // and where it is now.
    damage.AddChanged(
        previous_.size(), commands_.size(),
        [this](size_t i, size_t j) { return previous_[i] == commands_[j]; },
        [this](size_t i) { return previous_[i].bounds; },
        [this](size_t i) { return commands_[i].bounds; });
}

// Runs in recorded order, since later draws cover earlier ones. It draws directly, without
// recording again.
void SoftwareCompositor::Replay() {
    for (const Command& c : commands_) {
        // A command that touches the clip is drawn in full and cut by the target's clip region.
        if (clipped_ && !SDL_HasIntersection(&c.bounds, &clip_)) continue;
        if (c.texture)
            DrawTextureNow(*c.texture, c.srcX, c.srcY, c.srcW, c.srcH, c.toLogical, c.tint);
        else
            FillNow(c.tint);
    }
}

// Null means the whole logical area, not the whole surface, so the letterbox bars stay out of
// reach either way.
void SoftwareCompositor::SetClip(const SDL_Rect* r) {
    pixman_box32_t box = LogicalBox();
    clipped_ = r != nullptr;
    if (r) {
        clip_ = *r;
        box.x1 = std::max(box.x1, r->x);
        box.y1 = std::max(box.y1, r->y);
        box.x2 = std::min(box.x2, r->x + r->w);
        box.y2 = std::min(box.y2, r->y + r->h);
        // A rectangle outside the area would leave a negative size, which turns huge as unsigned.
        // For an area starting at 656 and a rectangle ending at 100, x2 is raised to 656 and the
        // clip is empty.
        if (box.x2 < box.x1) box.x2 = box.x1;
        if (box.y2 < box.y1) box.y2 = box.y1;
    }
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, box.x1, box.y1, static_cast<unsigned>(box.x2 - box.x1),
                              static_cast<unsigned>(box.y2 - box.y1));
    // Pixman copies the region, so the local one can be released at once.
    pixman_image_set_clip_region32(target_, &clip);
    pixman_region32_fini(&clip);
}

} // namespace Engine
