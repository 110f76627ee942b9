/*
 * Owns an SDL surface and the software renderer that draws into it, and keeps the picture between
 * frames. Fit must succeed first; a redraw is then BeginRedraw, the caller's draws and EndRedraw,
 * after which CompositeOnto can blend the same pixels over many frames.
 */
#include "engine/render/RetainedLayer.h"

#include <SDL.h>

#include "engine/render/SoftwareCompositor.h"
#include "engine/render/Texture.h"

namespace Engine {

RetainedLayer::~RetainedLayer() { Free(); }

void RetainedLayer::Free() {
    if (renderer_) {
        // Texture gets the renderer while it still exists, and the renderer goes before the
        // surface it draws into.
        Texture::ReleaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    current_ = false;
}

bool RetainedLayer::Fit(const SoftwareCompositor& compositor, std::string* error) {
    // Both sizes count: with the same output, another logical size changes the scale of everything
    // drawn.
    if (surface_ && surface_->w == compositor.outputWidth() &&
        surface_->h == compositor.outputHeight() && logicalW_ == compositor.logicalWidth() &&
        logicalH_ == compositor.logicalHeight())
        return true;
    Free();
    logicalW_ = compositor.logicalWidth();
    logicalH_ = compositor.logicalHeight();
    surface_ = SDL_CreateRGBSurfaceWithFormat(
        0, compositor.outputWidth(), compositor.outputHeight(), 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Covers both failures, since renderer_ stays null without a surface. The message is taken
    // before Free makes further SDL calls.
    if (!renderer_) {
        if (error) *error = std::string("cannot make a retained layer: ") + SDL_GetError();
        Free();
        return false;
    }
    SDL_RenderSetLogicalSize(renderer_, logicalW_, logicalH_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

SDL_Renderer* RetainedLayer::BeginRedraw() {
    ++redraws_;
    // Whatever was queued for the old picture lands first, then the whole layer is cleared.
    SDL_RenderFlush(renderer_);
    SDL_SetClipRect(surface_, nullptr);
    SDL_FillRect(surface_, nullptr, 0);
    return renderer_;
}

SDL_Renderer* RetainedLayer::BeginRedraw(const std::vector<SDL_Rect>& areas) {
    ++redraws_;
    ++partialRedraws_;
    SDL_RenderFlush(renderer_);
    // The software renderer leaves its last clip rectangle on the surface, where it would cut the
    // clearing short.
    SDL_SetClipRect(surface_, nullptr);
    for (SDL_Rect area : areas) SDL_FillRect(surface_, &area, 0);
    return renderer_;
}

void RetainedLayer::EndRedraw() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    // SDL may still hold draws in its queue, while compositing reads the surface's pixels
    // directly.
    SDL_RenderFlush(renderer_);
    current_ = true;
}

void RetainedLayer::CompositeOnto(SoftwareCompositor& compositor) const {
    if (surface_) compositor.CompositeLayer(surface_);
}

} // namespace Engine
