/*
 * Holds one frame's draw commands as a reusable list that can be filled, compared with another
 * list and sent to an SDL renderer. Slots in commands_ are recycled: size_ alone says how many are
 * live, so clearing, adding and dropping move that count while the slots and their buffers stay
 * allocated. Equality, bounds and both ways of submitting look only at the live slots. Drawing
 * goes through SDL_RenderGeometry in list order, so a later command covers an earlier one.
 */
#include "engine/ui/CanvasDrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine {

namespace {

bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    // Bitwise: a vertex that moved by any amount differs.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0);
}

// The rectangle counts only when both commands are clipped; two unclipped commands match whatever
// their clip fields hold.
bool SameClip(const CanvasDrawCommand& a, const CanvasDrawCommand& b) {
    if (a.clipped != b.clipped) return false;
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w &&
                          a.clip.h == b.clip.h);
}

} // namespace

bool CanvasDrawCommand::operator==(const CanvasDrawCommand& other) const {
    // Texture pixels never change, so the same texture object draws the same pixels.
    return texture == other.texture && SameClip(*this, other) && indices == other.indices &&
           SameVertices(vertices, other.vertices);
}

void CanvasDrawList::Clear() {
    // Textures of commands no longer drawn are not kept alive by the list.
    for (std::size_t i = 0; i < size_; ++i) commands_[i].texture.reset();
    // Slots from size_ on are leftovers until Add hands them out again.
    size_ = 0;
}

CanvasDrawCommand& CanvasDrawList::Add() {
    // The vector grows only when every slot is live. Growth may move the slots, so a reference
    // returned by an earlier Add must not be used after the next one.
    if (size_ == commands_.size()) commands_.emplace_back();
    CanvasDrawCommand& command = commands_[size_++];
    command.texture.reset();
    command.vertices.clear();
    command.indices.clear();
    command.clipped = false;
    command.clip = SDL_Rect{0, 0, 0, 0};
    return command;
}

void CanvasDrawList::DropLast() {
    if (size_ == 0) return;
    commands_[--size_].texture.reset();
}

void CanvasDrawList::Submit(SDL_Renderer* renderer) const {
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    for (std::size_t i = 0; i < size_; ++i) {
        const CanvasDrawCommand& command = commands_[i];
        // SDL is told of a clip only when it differs from the last one set, so a run of commands
        // under the same mask costs one call. The tracking starts at unclipped, which relies on
        // the renderer having no clip set on entry.
        bool clipChanged = command.clipped != clipped ||
                           (clipped && std::memcmp(&command.clip, &clip, sizeof clip) != 0);
        if (clipChanged) {
            clipped = command.clipped;
            clip = command.clip;
            SDL_RenderSetClipRect(renderer, clipped ? &clip : nullptr);
        }
        SDL_Texture* texture = command.texture ? command.texture->Get(renderer) : nullptr;
        SDL_RenderGeometry(renderer, texture, command.vertices.data(),
                           static_cast<int>(command.vertices.size()), command.indices.data(),
                           static_cast<int>(command.indices.size()));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

SDL_Rect CanvasDrawList::Bounds(std::size_t i) const {
    const CanvasDrawCommand& command = commands_[i];
    // Without vertices there is no first corner to start from, and without indices no triangle is
    // drawn.
    if (command.vertices.empty() || command.indices.empty()) return {0, 0, 0, 0};
    float x0 = command.vertices[0].position.x, x1 = x0;
    float y0 = command.vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : command.vertices) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    // A pixel of margin: SDL rounds rectangle corners to whole pixels either way.
    SDL_Rect r{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0, 0};
    // Width is measured from the already widened left edge. For x from 10.2 to 20.5, r.x is 10 - 1
    // = 9 and the right edge 21 + 1 = 22, so w is 13.
    r.w = static_cast<int>(std::ceil(x1)) + 1 - r.x;
    r.h = static_cast<int>(std::ceil(y1)) + 1 - r.y;
    if (command.clipped) {
        SDL_Rect inside;
        if (!SDL_IntersectRect(&r, &command.clip, &inside)) return {0, 0, 0, 0};
        r = inside;
    }
    return r;
}

void CanvasDrawList::Submit(SDL_Renderer* renderer, const SDL_Rect& within) const {
    for (std::size_t i = 0; i < size_; ++i) {
        const CanvasDrawCommand& command = commands_[i];
        SDL_Rect bounds = Bounds(i);
        // A command that touches nothing has empty bounds, which intersect no rectangle, so it is
        // skipped here too.
        if (!SDL_HasIntersection(&bounds, &within)) continue;
        SDL_Rect clip = within;
        // An empty clip rectangle would mean no clipping to SDL.
        if (command.clipped && !SDL_IntersectRect(&command.clip, &within, &clip)) continue;
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_Texture* texture = command.texture ? command.texture->Get(renderer) : nullptr;
        SDL_RenderGeometry(renderer, texture, command.vertices.data(),
                           static_cast<int>(command.vertices.size()), command.indices.data(),
                           static_cast<int>(command.indices.size()));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool CanvasDrawList::operator==(const CanvasDrawList& other) const {
    if (size_ != other.size_) return false;
    for (std::size_t i = 0; i < size_; ++i)
        if (!(commands_[i] == other.commands_[i])) return false;
    return true;
}

} // namespace Engine
