#pragma once
// Engine::Graphics: the drawing service of a runtime (runtime.Service<Graphics>()). It owns the back
// end (an SDL window, an offscreen software surface, or nothing when headless), the logical portrait
// surface that everything draws on, and the ordered draw passes run in Phase::Render between
// clearing and presenting. Main thread only.
//
// Coordinates:
//   draw pixels    logical surface pixels, origin top-left, y down (what SDL_Render* calls take);
//   screen pixels  the same surface with the origin bottom-left, y up (Camera, input positions);
//   window pixels  the window's own coordinates; the logical surface keeps its size and aspect inside
//                  a window of any size, letterboxed (SDL_RenderSetLogicalSize).
//
// The window back end draws like the offscreen one, into a frame in memory of the window's size (SDL's
// software renderer and the pixman compositor), and shows it through the window's own surface: no GL
// library is loaded. Where the window has no surface it falls back to an SDL renderer of the window.
// Draw pass orders: world sprites draw at 0 (Graphics' own pass), interface canvases at 1000 and up.
//
// With software compositing a frame is drawn only where it changed: each pass that can tell
// (a prepare function) records what it draws and adds the output pixels that differ from the last
// frame to the frame's damage; the passes then draw inside each damaged rectangle alone, and only
// those rectangles are shown. A frame without damage is neither drawn nor shown. A pass without a
// prepare function, a new or resized frame, or damageTracking off draws the whole frame.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/input/InputEvent.h"
#include "engine/render/DamageRegion.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace Engine {

class Camera;
class Renderer;
class Runtime;
class SoftwareCompositor;

enum class GraphicsBackend {
    Headless,  // draws nothing; no SDL video needed
    Offscreen, // SDL software renderer into a surface; SaveScreenshot writes it
    Window,    // an SDL window showing a software frame (or drawn by an SDL renderer of its own)
};

struct GraphicsOptions {
    GraphicsBackend backend = GraphicsBackend::Headless;
    // The logical portrait surface, in pixels.
    int width = 540;
    int height = 960;
    // The window's (or offscreen surface's) size in pixels; 0 means the logical size.
    int outputWidth = 0;
    int outputHeight = 0;
    std::string title = "Pomvex Merge";
    bool highDpi = true;
    // Only for the fallback renderer of a window; the frame loop keeps the pace otherwise.
    bool vsync = true;
    bool resizable = true;
    // The colour of the letterbox bars (and of the surface before any camera clears it).
    Color letterboxColor = Color::Black();
    // Offscreen: composite the world's sprites with pixman. Off, everything goes through SDL's
    // software renderer each frame.
    bool softwareCompositing = true;
    // Window: show the software frame through the window's surface. Off (or when the window has no
    // surface), an SDL renderer of the window draws instead.
    bool windowSurface = true;
    // With software compositing: keep the interface in a layer drawn again only when what it draws
    // changed, blended over every frame. Off, the interface is drawn onto every frame.
    bool retainedInterface = true;
    // With software compositing: draw and show only what changed since the last frame, and draw
    // the retained interface again only around what changed in it. Off, every frame is drawn and
    // shown whole, and the retained interface drawn again whole whenever it changes.
    bool damageTracking = true;
};

class Graphics {
public:
    using Options = GraphicsOptions;
    using Backend = GraphicsBackend;
    using DrawPass = std::function<void(SDL_Renderer*)>;
    // Records the pass's frame and adds what it draws otherwise than last frame to the damage;
    // false when it cannot tell (the whole frame is drawn then).
    using PreparePass = std::function<bool(DamageRegion&)>;

    // Starts headless; Open chooses the back end.
    explicit Graphics(Runtime& runtime);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // Closes the current back end and opens the one in options. False with the reason in *error
    // (the service is then headless).
    bool Open(const Options& options, std::string* error = nullptr);
    void Close();

    Backend backend() const { return options_.backend; }
    const Options& options() const { return options_; }
    // Null when headless.
    SDL_Renderer* renderer() const { return renderer_; }
    // The pixman compositor of the software frame (offscreen, or a window shown through its surface);
    // null otherwise or with it turned off.
    SoftwareCompositor* compositor() const { return compositor_.get(); }
    SDL_Window* window() const { return window_; }

    // The logical surface, in pixels.
    int screenWidth() const { return options_.width; }
    int screenHeight() const { return options_.height; }
    // Changes the logical surface size (e.g. a rotated or resized screen); keeps the back end.
    void SetScreenSize(int width, int height);

    // Registers a pass drawn every frame in ascending order (equal orders: registration order).
    // Passes are not called when headless. Returns an id for RemoveDrawPass.
    int AddDrawPass(int order, DrawPass draw, PreparePass prepare = {});
    void RemoveDrawPass(int id);

    // Draws one frame now: clear, passes, present. The Render hook calls it every frame.
    void RenderFrame();
    long framesRendered() const { return framesRendered_; }
    // Frames drawn and shown (frames without damage are not).
    long framesPresented() const { return framesPresented_; }
    // What the last frame drew; all of the frame when it was drawn whole.
    const DamageRegion& lastDamage() const { return damage_; }

    // Writes the last presented frame as PNG (offscreen and window back ends). False with the reason.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    // Window pixels to logical draw pixels; nullopt when the point lies in a letterbox bar.
    std::optional<Vec2> WindowToLogical(float windowX, float windowY) const;
    // Draw pixels (top-left origin) <-> screen pixels (bottom-left origin).
    Vec2 DrawToScreen(Vec2 draw) const {
        return {draw.x, static_cast<float>(options_.height) - draw.y};
    }
    Vec2 ScreenToDraw(Vec2 screen) const {
        return {screen.x, static_cast<float>(options_.height) - screen.y};
    }

    // Window back end: every SDL event pumped in Phase::Input, after the engine's own handling.
    Event<const SDL_Event&> sdlEvent;

    // The Graphics of the current runtime, or null when there is none or it has none.
    static Graphics* Current();

private:
    struct Pass {
        int id;
        int order;
        DrawPass draw;
        PreparePass prepare;
    };
    // Clears the letterbox where the world does not cover it and draws every pass.
    void DrawFrame();
    // Every pass's prepare; false when one cannot tell its damage.
    bool PreparePasses();
    // running_ becomes the passes as they are now.
    void TakeNewPasses();
    void DrawPasses();
    bool PrepareWorld(DamageRegion& damage);
    void DrawWorld(SDL_Renderer* renderer);
    // Draws the world's visible renderers in their order through this camera.
    void DrawRenderers(SDL_Renderer* renderer, Camera* camera);
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    // A mouse position of an SDL event in logical draw pixels.
    Vec2 PointerToLogical(float x, float y) const;
    void PushPointer(InputEvent::Kind kind, InputEvent::Device device, int id, float logicalX,
                     float logicalY);
    void ApplyLogicalSize();
    // The frame in memory (surface_, its software renderer and compositor) at width x height pixels.
    bool MakeFrame(int width, int height);
    // The window's surface as the frame, or a frame of its size when it has another pixel format.
    bool UseWindowSurface(SDL_Surface* shown);
    // The software renderer and compositor of surface_.
    bool AttachRenderer();
    void FreeFrame();
    // Window surface: takes the window's new surface after a resize, then shows the frame.
    void FitFrameToWindow();
    // Shows the damaged rectangles (all of the frame when damage is null).
    void ShowFrameInWindow(const DamageRegion* damage);
    // Window pixels to logical draw pixels, letterbox bars included (outside 0..size there).
    Vec2 WindowToLogicalUnbounded(float windowX, float windowY) const;
    // Whether the world pass covers the whole output with an opaque colour (nothing to clear first).
    bool WorldCoversOutput() const;

    Runtime& runtime_;
    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr; // the frame in memory (offscreen, or shown in the window)
    bool ownsSurface_ = false;       // false: surface_ is the window's own
    // The window's surface when it became the frame.
    void* framePixels_ = nullptr;
    int frameW_ = 0, frameH_ = 0, framePitch_ = 0;
    bool windowResized_ = false; // since the frame last followed the window
    bool showsInWindowSurface_ = false;
    std::unique_ptr<SoftwareCompositor> compositor_;
    bool videoInitialised_ = false;
    bool launchReported_ = false; // the launch's resume report went out with a window
    std::vector<Pass> passes_;
    // The passes this frame runs: a copy, since a pass may add or remove passes; made again only
    // when they changed.
    std::vector<Pass> running_;
    bool passesChanged_ = true;
    int nextPassId_ = 1;
    int worldPassId_ = 0;
    bool worldRecorded_ = false; // this frame's world is the compositor's recorded list
    // The frame in memory no longer holds the last frame shown (new, resized, exposed).
    bool frameInvalid_ = true;
    DamageRegion damage_;
    std::vector<Renderer*> sorted_; // this frame's world renderers, in draw order
    long framesRendered_ = 0;
    long framesPresented_ = 0;
    unsigned long renderHook_ = 0;
    unsigned long inputHook_ = 0;
};

} // namespace Engine
