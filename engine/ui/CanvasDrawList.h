#pragma once
// Engine::CanvasDrawList: what the canvases draw in one frame, in draw order: for each graphic its
// triangles in draw pixels with their colours and texture coordinates, its texture and the clip
// rectangle of the masks above it. A canvas layer's picture depends on nothing else (textures never
// change their pixels), so two equal lists draw equal pixels: the canvas system records the list
// every frame and draws its retained layer again only when the list differs from the one it shows.
// Main thread only; engine/ui's own sources use it.
#include <SDL.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace Engine {

struct CanvasDrawCommand {
    std::shared_ptr<Texture> texture; // null: plain colour
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    bool clipped = false;
    SDL_Rect clip{0, 0, 0, 0}; // logical draw pixels, when clipped

    bool operator==(const CanvasDrawCommand& other) const;
};

class CanvasDrawList {
public:
    // Empties the list; the commands' buffers are kept for the next frame.
    void Clear();
    // A new empty command at the end.
    CanvasDrawCommand& Add();
    // Takes the last command back out (a graphic that turned out to draw nothing).
    void DropLast();
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Draws the commands in order with renderer's current logical size; leaves no clip set.
    void Submit(SDL_Renderer* renderer) const;
    // Draws, clipped to within (logical draw pixels), the commands whose bounds meet it.
    void Submit(SDL_Renderer* renderer, const SDL_Rect& within) const;
    const CanvasDrawCommand& operator[](std::size_t i) const { return commands_[i]; }
    // The logical draw pixels command i may touch (its triangles' bounds, inside its clip);
    // empty when it touches none.
    SDL_Rect Bounds(std::size_t i) const;

    bool operator==(const CanvasDrawList& other) const;

private:
    std::vector<CanvasDrawCommand> commands_;
    std::size_t size_ = 0;
};

} // namespace Engine
