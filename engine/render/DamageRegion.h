#pragma once
// Engine::DamageRegion: the output pixels of a frame whose picture changed since the frame before,
// as a few rectangles that never overlap (overlapping ones are joined into their bounding box, and
// past kMostRects the two whose joining adds the least area are joined). Rectangles are in output
// pixels, x and y growing right and down. Main thread only; after its first frames it allocates
// nothing.
#include <SDL.h>

#include <vector>

namespace Engine {

class DamageRegion {
public:
    static constexpr int kMostRects = 8;

    DamageRegion() { rects_.reserve(kMostRects + 1); }

    void Clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    // The rectangles; each has a positive width and height.
    const std::vector<SDL_Rect>& rects() const { return rects_; }

    // Adds the pixels of x0 <= x < x1, y0 <= y < y1, cut to the bounds (see SetBounds).
    void Add(int x0, int y0, int x1, int y1);
    void Add(const SDL_Rect& r) { Add(r.x, r.y, r.x + r.w, r.y + r.h); }
    // Adds every pixel of the bounds.
    void AddAll() { Add(bounds_); }
    // Whether one of the rectangles shares a pixel with r.
    bool Intersects(const SDL_Rect& r) const;
    // The rectangle of rects() that shares a pixel with r and does not hold all of r, or -1.
    int PartlyCovering(const SDL_Rect& r) const;
    // Grows rectangle i to hold r too (then rejoins what overlaps).
    void Grow(int i, const SDL_Rect& r);

    // The pixels damage can lie in (the output's, or the picture's inside its letterbox bars).
    void SetBounds(const SDL_Rect& bounds) { bounds_ = bounds; }
    const SDL_Rect& bounds() const { return bounds_; }

private:
    // Joins overlapping rectangles until none overlap, then joins the cheapest pairs down to
    // kMostRects.
    void Normalise();

    std::vector<SDL_Rect> rects_;
    SDL_Rect bounds_{0, 0, 0, 0};
};

} // namespace Engine
