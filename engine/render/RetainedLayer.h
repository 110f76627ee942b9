#pragma once
// Engine::RetainedLayer: a picture kept from frame to frame and blended over each frame by the
// SoftwareCompositor. It has the output's size and an SDL software renderer of its own with the
// frame's logical size, so whatever draws on it uses the same draw pixels and clip rectangles as on
// the frame itself and stays as sharp. It starts out transparent; SDL's blending onto transparent
// pixels leaves them premultiplied, which is what the compositor blends. The owner decides when the
// picture is drawn again, whole or in some rectangles of it; redraws() counts how often that
// happened. Main thread only.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;

namespace Engine {

class SoftwareCompositor;

class RetainedLayer {
public:
    RetainedLayer() = default;
    ~RetainedLayer();
    RetainedLayer(const RetainedLayer&) = delete;
    RetainedLayer& operator=(const RetainedLayer&) = delete;

    // Gives the layer the compositor's output and logical sizes, making its pixels anew (all
    // transparent) when they differ. False with the reason in *error when SDL cannot make them.
    bool Fit(const SoftwareCompositor& compositor, std::string* error = nullptr);
    // False until the pixels were made anew, and after each time they were (draw the picture).
    bool current() const { return current_; }

    // Clears the picture to transparent and returns the renderer to draw the new one with.
    SDL_Renderer* BeginRedraw();
    // Clears the areas (output pixels) alone and returns the renderer to draw them again with; the
    // caller clips each draw to its area.
    SDL_Renderer* BeginRedraw(const std::vector<SDL_Rect>& areas);
    // Lands what the renderer queued in the pixels.
    void EndRedraw();
    // Blends the picture over the compositor's output.
    void CompositeOnto(SoftwareCompositor& compositor) const;

    // How many times the picture was drawn.
    long redraws() const { return redraws_; }
    // How many of those drew only some areas.
    long partialRedraws() const { return partialRedraws_; }

private:
    void Free();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int logicalW_ = 0, logicalH_ = 0;
    long redraws_ = 0;
    long partialRedraws_ = 0;
    bool current_ = false;
};

} // namespace Engine
