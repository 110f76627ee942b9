/*
 * Cuts each new rectangle to the bounds, drops it if a stored one already holds it, and otherwise
 * stores it and merges. Add and Grow both end in Normalise, so the queries between calls see a
 * settled list. Merging can shift or remove entries, so an index from PartlyCovering is stale once
 * Add or Grow has run.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace Engine {
namespace {

// Edges are half-open: x 0..4 and x 4..8 only touch, since 4 < 4 fails, and stay separate.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool Holds(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

SDL_Rect Join(const SDL_Rect& a, const SDL_Rect& b) {
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }

} // namespace

void DamageRegion::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, bounds_.x);
    y0 = std::max(y0, bounds_.y);
    x1 = std::min(x1, bounds_.x + bounds_.w);
    y1 = std::min(y1, bounds_.y + bounds_.h);
    // Zero-sized bounds reject everything here.
    if (x1 <= x0 || y1 <= y0) return;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    for (const SDL_Rect& have : rects_)
        if (Holds(have, r)) return;
    // At most kMostRects + 1 entries at this point, which the constructor reserved.
    rects_.push_back(r);
    Normalise();
}

bool DamageRegion::Intersects(const SDL_Rect& r) const {
    for (const SDL_Rect& have : rects_)
        if (Overlap(have, r)) return true;
    return false;
}

int DamageRegion::PartlyCovering(const SDL_Rect& r) const {
    for (size_t i = 0; i < rects_.size(); ++i)
        if (Overlap(rects_[i], r) && !Holds(rects_[i], r)) return static_cast<int>(i);
    return -1;
}

// Unlike Add, this does not cut r to the bounds; i must be a valid index.
void DamageRegion::Grow(int i, const SDL_Rect& r) {
    rects_[static_cast<size_t>(i)] = Join(rects_[static_cast<size_t>(i)], r);
    Normalise();
}

void DamageRegion::Normalise() {
    // Rescans after each join, as the larger box may reach rectangles that neither part touched.
    // Each join removes one entry, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < rects_.size() && !joined; ++i)
            for (size_t j = i + 1; j < rects_.size() && !joined; ++j)
                if (Overlap(rects_[i], rects_[j])) {
                    rects_[i] = Join(rects_[i], rects_[j]);
                    rects_.erase(rects_.begin() + static_cast<long>(j));
                    joined = true;
                }
        if (!joined && rects_.size() > static_cast<size_t>(kMostRects)) {
            size_t bestI = 0, bestJ = 1;
            long long bestGrowth = std::numeric_limits<long long>::max();
            for (size_t i = 0; i < rects_.size(); ++i)
                for (size_t j = i + 1; j < rects_.size(); ++j) {
                    // Two 2x2 squares with a gap of 2 between them join into 6x2: 12 - 4 - 4 = 4
                    // pixels added.
                    long long growth =
                        Area(Join(rects_[i], rects_[j])) - Area(rects_[i]) - Area(rects_[j]);
                    if (growth < bestGrowth) bestGrowth = growth, bestI = i, bestJ = j;
                }
            rects_[bestI] = Join(rects_[bestI], rects_[bestJ]);
            rects_.erase(rects_.begin() + static_cast<long>(bestJ));
            joined = true;
        }
    }
}

} // namespace Engine
