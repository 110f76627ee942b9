#pragma once
// Engine::DamageRegion: the output pixels of a frame whose picture changed since the frame before,
// as a few rectangles that never overlap (overlapping ones are joined into their bounding box, and
// past kMostRects the two whose joining adds the least area are joined). Rectangles are in output
// pixels, x and y growing right and down. Main thread only; after its first frames it allocates
// nothing.
#include <SDL.h>

#include <cstddef>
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

    // Adds what an old and a new draw list of oldCount and newCount commands draw differently.
    // Equal heads and tails draw alike; in between, commands at the same place in both lists that
    // differ damage both their bounds (a command that only moved in the order damages where it
    // lies). Where no damaged command lies, both lists draw the same commands in the same order.
    // sameAt(i, j) compares old command i with new command j; oldBounds(i) and newBounds(i) give
    // their output rectangles.
    template <class SameAt, class OldBounds, class NewBounds>
    void AddChanged(std::size_t oldCount, std::size_t newCount, SameAt sameAt,
                    OldBounds oldBounds, NewBounds newBounds) {
        std::size_t head = 0;
        while (head < oldCount && head < newCount && sameAt(head, head)) ++head;
        std::size_t tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               sameAt(oldCount - 1 - tail, newCount - 1 - tail))
            ++tail;
        std::size_t end = (oldCount > newCount ? oldCount : newCount) - tail;
        for (std::size_t i = head; i < end; ++i) {
            bool inOld = i < oldCount - tail, inNew = i < newCount - tail;
            if (inOld && inNew && sameAt(i, i)) continue;
            if (inOld) Add(oldBounds(i));
            if (inNew) Add(newBounds(i));
        }
    }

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
