/*
 * Holds one frame's draw commands, compares them with another frame's and sends them to SDL.
 * Commands are filled through the reference Add returns, and DropLast can take the newest one
 * back. Slots past size_ stay allocated with their vertex and index buffers, so code that walks
 * commands_ must stop at size_ and not at the vector's end.
 */
#include "engine/ui/CanvasDrawList.h"

#include <cstring>

namespace Engine {

namespace {

bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
    // Bitwise: a vertex that moved by any amount differs.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(SDL_Vertex)) == 0);
}

// The rectangles matter only when both commands are clipped; leftover values in unclipped ones do
// not make them differ.
bool SameClip(const CanvasDrawCommand& a, const CanvasDrawCommand& b) {
    if (a.clipped != b.clipped) return false;
    return !a.clipped || (a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w &&
                          a.clip.h == b.clip.h);
}

} // namespace

// The cheap checks come first, so the vertex buffers are compared only when everything else
// matches.
bool CanvasDrawCommand::operator==(const CanvasDrawCommand& other) const {
    // Texture pixels never change, so the same texture object draws the same pixels.
    return texture == other.texture && SameClip(*this, other) && indices == other.indices &&
           SameVertices(vertices, other.vertices);
}

void CanvasDrawList::Clear() {
    // Textures of commands no longer drawn are not kept alive by the list.
    for (std::size_t i = 0; i < size_; ++i) commands_[i].texture.reset();
    size_ = 0;
}

// Reuses an old slot when there is one, so each field must be reset here or the last frame's value
// would show through. The reference holds only until the next Add, which may reallocate the
// vector.
CanvasDrawCommand& CanvasDrawList::Add() {
    if (size_ == commands_.size()) commands_.emplace_back();
    CanvasDrawCommand& command = commands_[size_++];
    command.texture.reset();
    command.vertices.clear();
    command.indices.clear();
    command.clipped = false;
    command.clip = SDL_Rect{0, 0, 0, 0};
    return command;
}

// Lets go of the texture but keeps the buffers for the next Add. On an empty list it does nothing.
void CanvasDrawList::DropLast() {
    if (size_ == 0) return;
    commands_[--size_].texture.reset();
}

void CanvasDrawList::Submit(SDL_Renderer* renderer) const {
    // Tracks the clip state last given to SDL, so a run of commands under the same mask sets it
    // once. It starts as unclipped, which assumes the renderer has no clip set on entry.
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0};
    for (std::size_t i = 0; i < size_; ++i) {
        const CanvasDrawCommand& command = commands_[i];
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

// Order counts: the same commands in another order are a different picture.
bool CanvasDrawList::operator==(const CanvasDrawList& other) const {
    if (size_ != other.size_) return false;
    for (std::size_t i = 0; i < size_; ++i)
        if (!(commands_[i] == other.commands_[i])) return false;
    return true;
}

} // namespace Engine
