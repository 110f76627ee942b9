#include "engine/render/Graphics.h"

#include "engine/app/Application.h"
#include "engine/app/SystemInfo.h"
#include "engine/input/Input.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/loop/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/DisplayDpi.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareCompositor.h"
#include "engine/render/Texture.h"

namespace Engine {

Graphics::Graphics(Runtime& runtime) : runtime_(runtime) {
    worldPassId_ = AddDrawPass(
        0, [this](SDL_Renderer* r) { DrawWorld(r); },
        [this](DamageRegion& damage) { return PrepareWorld(damage); });
    renderHook_ = runtime_.AddHook(Phase::Render, [this] { RenderFrame(); });
    inputHook_ = runtime_.AddHook(
        Phase::Input,
        [this] {
            // The platform's resume report of the launch comes with the first frame.
            if (!launchReported_ && window_) {
                launchReported_ = true;
                Application::NotifyLaunchResume();
            }
            PumpEvents();
        },
        HookOrder::WindowEvents);
}

namespace {
Uint8 Byte(float v) { return static_cast<Uint8>(Mathf::Clamp01(v) * 255.0f + 0.5f); }
} // namespace

Graphics::~Graphics() {
    runtime_.RemoveHook(renderHook_);
    runtime_.RemoveHook(inputHook_);
    Close();
}

Graphics* Graphics::Current() {
    Runtime* runtime = Runtime::CurrentOrNull();
    return runtime ? runtime->FindService<Graphics>() : nullptr;
}

namespace {

// What the renderer tells of itself, for SystemInfo. SDL's 2D renderers run no shaders of the game's.
GraphicsDeviceInfo DescribeRenderer(SDL_Renderer* renderer) {
    GraphicsDeviceInfo device;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return device;
    const std::string name = info.name;
    SDL_version linked{};
    SDL_GetVersion(&linked);
    device.name = "SDL " + name + " renderer";
    device.type = name == "opengl"                               ? GraphicsDeviceType::OpenGLCore
                  : name == "opengles2" || name == "opengles"    ? GraphicsDeviceType::OpenGLES2
                  : name == "direct3d11" || name == "direct3d12" ? GraphicsDeviceType::Direct3D11
                  : name == "metal"                              ? GraphicsDeviceType::Metal
                                                                 : GraphicsDeviceType::Software;
    device.version = name + " (SDL " + std::to_string(linked.major) + "." +
                     std::to_string(linked.minor) + "." + std::to_string(linked.patch) + ")";
    // 0 when the renderer sets no limit (the software renderer).
    device.maxTextureSize = std::min(info.max_texture_width, info.max_texture_height);
    return device;
}

} // namespace

bool Graphics::Open(const Options& options, std::string* error) {
    Close();
    options_ = options;
    if (options_.width <= 0 || options_.height <= 0) {
        if (error) *error = "the screen size must be positive";
        options_ = Options{};
        return false;
    }
    int outW = options_.outputWidth > 0 ? options_.outputWidth : options_.width;
    int outH = options_.outputHeight > 0 ? options_.outputHeight : options_.height;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        options_.backend = Backend::Headless;
        return false;
    };
    switch (options_.backend) {
        case Backend::Headless:
            return true;
        case Backend::Offscreen:
            if (!MakeFrame(outW, outH)) return fail("cannot create the offscreen frame");
            break;
        case Backend::Window: {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
                return fail("cannot start SDL video");
            videoInitialised_ = true;
            // No SDL_WINDOW_OPENGL: the frame is drawn in memory, so no GL library is needed.
            Uint32 flags = SDL_WINDOW_SHOWN;
            if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
            if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
            window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, outW, outH, flags);
            if (!window_) return fail("cannot create the window");
            DisplayDpi::ApplyForWindow(window_);
            if (options_.windowSurface) {
                // SDL would otherwise back the window's surface with a GL texture where it can.
                // A default priority leaves the choice to an SDL_FRAMEBUFFER_ACCELERATION variable.
                SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
                SDL_Surface* shown = SDL_GetWindowSurface(window_);
                showsInWindowSurface_ = shown && UseWindowSurface(shown);
                if (!showsInWindowSurface_) FreeFrame();
            }
            if (!showsInWindowSurface_) {
                Uint32 rendererFlags =
                    SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
                renderer_ = SDL_CreateRenderer(window_, -1, rendererFlags);
                if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
                if (!renderer_) return fail("cannot create the window's renderer");
            }
            break;
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ApplyLogicalSize();
    SystemInfo::SetGraphicsDevice(DescribeRenderer(renderer_));
    return true;
}

void Graphics::Close() {
    SystemInfo::ResetGraphicsDevice();
    FreeFrame();
    if (renderer_) {
        Texture::ReleaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoInitialised_ = false;
    }
    showsInWindowSurface_ = false;
    options_.backend = Backend::Headless;
}

bool Graphics::MakeFrame(int width, int height) {
    FreeFrame();
    // ARGB8888: the software renderer's own format and pixman's fastest one.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    ownsSurface_ = true;
    // Shown in a window, the frame is copied as it is, not blended.
    SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
    return AttachRenderer();
}

bool Graphics::UseWindowSurface(SDL_Surface* shown) {
    // A 32-bit window surface is drawn on directly (no frame of our own, no copy); any other
    // format gets a frame of its own, copied over each time.
    Uint32 format = shown->format->format;
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888)
        return MakeFrame(shown->w, shown->h);
    FreeFrame();
    surface_ = shown;
    framePixels_ = shown->pixels;
    frameW_ = shown->w;
    frameH_ = shown->h;
    framePitch_ = shown->pitch;
    ownsSurface_ = false;
    return AttachRenderer();
}

bool Graphics::AttachRenderer() {
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) return false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    ApplyLogicalSize();
    return true;
}

void Graphics::FreeFrame() {
    compositor_.reset();
    if (surface_ && renderer_) {
        // Neither call touches the surface, which SDL may already have freed after a resize.
        Texture::ReleaseRenderer(renderer_);
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_ && ownsSurface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    ownsSurface_ = false;
}

void Graphics::FitFrameToWindow() {
    // After a resize SDL makes the window's surface anew (and frees the old one) here.
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    bool resized = windowResized_;
    windowResized_ = false;
    // A new surface may come at the old one's address: only the same pixels in the same shape
    // are the frame still.
    if (shown && !resized && shown == surface_ && shown->pixels == framePixels_ &&
        shown->w == frameW_ && shown->h == frameH_ && shown->pitch == framePitch_)
        return;
    if (shown && ownsSurface_ && shown->w == surface_->w && shown->h == surface_->h) {
        // The frame stays, but a new window surface holds none of it yet.
        if (resized) frameInvalid_ = true;
        return;
    }
    // Without a surface to show, nothing is drawn until the window has one again.
    frameInvalid_ = true;
    if (!shown || !UseWindowSurface(shown)) FreeFrame();
}

void Graphics::ShowFrameInWindow(const DamageRegion* damage) {
    SDL_Surface* shown = SDL_GetWindowSurface(window_);
    if (!shown) return;
    if (!damage) {
        if (shown != surface_) SDL_BlitSurface(surface_, nullptr, shown, nullptr);
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const std::vector<SDL_Rect>& rects = damage->rects();
    if (shown != surface_)
        for (SDL_Rect r : rects) {
            SDL_Rect to = r;
            SDL_BlitSurface(surface_, &r, shown, &to);
        }
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void Graphics::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    options_.width = width;
    options_.height = height;
    ApplyLogicalSize();
}

void Graphics::ApplyLogicalSize() {
    frameInvalid_ = true;
    if (renderer_) SDL_RenderSetLogicalSize(renderer_, options_.width, options_.height);
    compositor_.reset();
    if (surface_ && options_.softwareCompositing)
        compositor_ =
            std::make_unique<SoftwareCompositor>(surface_, options_.width, options_.height);
}

bool Graphics::WorldCoversOutput() const {
    Camera* camera = Camera::MainOf(runtime_.Service<RenderRegistry>());
    if (!camera || !camera->clearsBackground() || camera->backgroundColor().a < 1) return false;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    // No letterbox bars: the output has the logical surface's aspect.
    return static_cast<long long>(w) * options_.height ==
           static_cast<long long>(h) * options_.width;
}

int Graphics::AddDrawPass(int order, DrawPass draw, PreparePass prepare) {
    int id = nextPassId_++;
    auto at = std::upper_bound(passes_.begin(), passes_.end(), order,
                               [](int o, const Pass& p) { return o < p.order; });
    passes_.insert(at, Pass{id, order, std::move(draw), std::move(prepare)});
    passesChanged_ = true;
    return id;
}

void Graphics::RemoveDrawPass(int id) {
    passesChanged_ = true;
    passes_.erase(
        std::remove_if(passes_.begin(), passes_.end(), [id](const Pass& p) { return p.id == id; }),
        passes_.end());
}

void Graphics::DrawFrame() {
    if (!WorldCoversOutput()) {
        const Color& bars = options_.letterboxColor;
        SDL_SetRenderDrawColor(renderer_, Byte(bars.r), Byte(bars.g), Byte(bars.b), 255);
        SDL_RenderClear(renderer_);
    }
    DrawPasses();
}

void Graphics::TakeNewPasses() {
    if (!passesChanged_) return;
    running_ = passes_;
    passesChanged_ = false;
}

bool Graphics::PreparePasses() {
    TakeNewPasses();
    bool tracked = true;
    for (auto& pass : running_)
        if (!pass.prepare || !pass.prepare(damage_)) tracked = false;
    return tracked;
}

void Graphics::DrawPasses() {
    // Passes added while these draw (and prepare) run from the next frame on.
    for (size_t i = 0, n = running_.size(); i < n; ++i)
        if (running_[i].draw) running_[i].draw(renderer_);
}

void Graphics::RenderFrame() {
    if (showsInWindowSurface_) FitFrameToWindow();
    if (!renderer_) return;
    ++framesRendered_;
    damage_.Clear();
    damage_.SetBounds(compositor_ ? compositor_->logicalRect() : SDL_Rect{0, 0, 0, 0});
    bool tracked = PreparePasses() && compositor_ && options_.damageTracking;
    if (!tracked || frameInvalid_) {
        frameInvalid_ = false;
        DrawFrame();
        SDL_RenderPresent(renderer_);
        if (showsInWindowSurface_) ShowFrameInWindow(nullptr);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        damage_.Clear();
        damage_.SetBounds(SDL_Rect{0, 0, w, h});
        damage_.AddAll();
        ++framesPresented_;
        return;
    }
    if (damage_.empty()) return;
    for (const SDL_Rect& r : damage_.rects()) {
        compositor_->SetClip(&r);
        DrawPasses();
    }
    compositor_->SetClip(nullptr);
    SDL_RenderPresent(renderer_);
    if (showsInWindowSurface_) ShowFrameInWindow(&damage_);
    ++framesPresented_;
}

bool Graphics::PrepareWorld(DamageRegion& damage) {
    worldRecorded_ = false;
    if (!compositor_) return false;
    RenderRegistry& registry = runtime_.Service<RenderRegistry>();
    Camera* camera = Camera::MainOf(registry);
    // Only a world that paints every pixel of the picture opaque is drawn by its list.
    if (!camera || !camera->clearsBackground() || camera->backgroundColor().a < 1) {
        compositor_->ForgetRecording();
        return false;
    }
    compositor_->BeginFrame();
    compositor_->BeginRecording();
    compositor_->FillLogical(camera->backgroundColor());
    DrawRenderers(renderer_, camera);
    compositor_->EndRecording();
    worldRecorded_ = true;
    compositor_->AddDamage(damage);
    return true;
}

void Graphics::DrawWorld(SDL_Renderer* renderer) {
    if (worldRecorded_) {
        // What SDL has queued (the letterbox) lands before the compositor writes the pixels.
        SDL_RenderFlush(renderer);
        compositor_->Replay();
        return;
    }
    RenderRegistry& registry = runtime_.Service<RenderRegistry>();
    Camera* camera = Camera::MainOf(registry);
    if (!camera) return;
    Color bg = camera->backgroundColor();
    bool opaque = bg.a >= 1;
    // What SDL has queued lands before the compositor writes the pixels.
    if (compositor_) {
        SDL_RenderFlush(renderer);
        compositor_->BeginFrame();
    }
    if (camera->clearsBackground()) {
        if (compositor_ && opaque) {
            compositor_->FillLogical(bg);
        } else {
            // An opaque fill needs no blending.
            SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
            SDL_Rect all{0, 0, options_.width, options_.height};
            SDL_RenderFillRect(renderer, &all);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            if (compositor_) SDL_RenderFlush(renderer);
        }
    }
    DrawRenderers(renderer, camera);
}

void Graphics::DrawRenderers(SDL_Renderer* renderer, Camera* camera) {
    DrawContext context{renderer, camera, this, compositor_.get()};
    Renderer::SortedForDrawing(runtime_.Service<RenderRegistry>(), sorted_);
    for (Renderer* r : sorted_) r->Draw(context);
}

bool Graphics::SaveScreenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        if (error) *error = "no frame to save: the graphics back end is headless";
        return false;
    }
    if (surface_) {
        if (IMG_SavePNG(surface_, path.c_str()) != 0) {
            if (error) *error = "cannot write " + path + ": " + IMG_GetError();
            return false;
        }
        return true;
    }
    // A window's presented buffer cannot be read back: draw the same frame again without presenting.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        if (error) *error = std::string("cannot make the screenshot surface: ") + SDL_GetError();
        return false;
    }
    TakeNewPasses();
    DrawFrame();
    // Read the whole output, bars included: reset the logical size for the read.
    SDL_RenderSetLogicalSize(renderer_, 0, 0);
    SDL_RenderSetViewport(renderer_, nullptr);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    ApplyLogicalSize();
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok && error) *error = "cannot write " + path + ": " + SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

Vec2 Graphics::WindowToLogicalUnbounded(float windowX, float windowY) const {
    int outW = options_.outputWidth > 0 ? options_.outputWidth : options_.width;
    int outH = options_.outputHeight > 0 ? options_.outputHeight : options_.height;
    float pixelX = windowX, pixelY = windowY;
    if (window_) {
        // With high DPI the renderer's pixels are finer than the window's coordinates.
        int winW = 0, winH = 0;
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        if (winW > 0 && winH > 0) {
            pixelX = windowX * static_cast<float>(outW) / static_cast<float>(winW);
            pixelY = windowY * static_cast<float>(outH) / static_cast<float>(winH);
        }
    }
    // The logical surface is scaled uniformly to fit and centred (the letterbox).
    float scale = std::min(static_cast<float>(outW) / options_.width,
                           static_cast<float>(outH) / options_.height);
    float left = (outW - options_.width * scale) / 2;
    float top = (outH - options_.height * scale) / 2;
    return {(pixelX - left) / scale, (pixelY - top) / scale};
}

std::optional<Vec2> Graphics::WindowToLogical(float windowX, float windowY) const {
    Vec2 logical = WindowToLogicalUnbounded(windowX, windowY);
    if (logical.x < 0 || logical.y < 0 || logical.x >= options_.width ||
        logical.y >= options_.height)
        return std::nullopt;
    return logical;
}

void Graphics::PumpEvents() {
    if (!window_) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
        sdlEvent.Raise(event);
    }
}

Vec2 Graphics::PointerToLogical(float x, float y) const {
    return showsInWindowSurface_ ? WindowToLogicalUnbounded(x, y) : Vec2{x, y};
}

void Graphics::PushPointer(InputEvent::Kind kind, InputEvent::Device device, int id, float logicalX,
                           float logicalY) {
    bool inside = logicalX >= 0 && logicalY >= 0 && logicalX < static_cast<float>(options_.width) &&
                  logicalY < static_cast<float>(options_.height);
    // Outside the picture (a letterbox bar) only a release counts: it still ends the press.
    if (!inside && kind != InputEvent::Kind::Up && kind != InputEvent::Kind::Cancel) return;
    logicalX = std::clamp(logicalX, 0.0f, static_cast<float>(options_.width));
    logicalY = std::clamp(logicalY, 0.0f, static_cast<float>(options_.height));
    // Input wants the origin at the bottom-left, y up.
    Vec2 screen{logicalX, static_cast<float>(options_.height) - logicalY};
    Input::PushEvent(device == InputEvent::Device::Mouse ? InputEvent::Mouse(kind, screen)
                                                         : InputEvent::Touch(kind, id, screen));
}

void Graphics::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // Closing the window is the desktop's way of leaving the app: background first (so the
            // save pass runs), then quit.
            Application::NotifyPause(true);
            Application::NotifyQuit();
            runtime_.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL makes the window's surface anew: the frame follows before the next draw.
                    windowResized_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // The window system may have lost what was shown: the next frame shows all.
                    frameInvalid_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::NotifyFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    Application::NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Application::NotifyPause(false);
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // Dragged onto another monitor: its density may differ.
                    DisplayDpi::ApplyForWindow(window_);
                    break;
                default:
                    break;
            }
            break;
        // Pointer positions come in window coordinates when the frame is shown through the
        // window's surface; an SDL renderer of the window has already turned them into logical
        // pixels (fractions of the logical surface for fingers). SDL also makes mouse events out of
        // touches; those are taken from the touch events only.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                Vec2 at = PointerToLogical(static_cast<float>(event.button.x),
                                           static_cast<float>(event.button.y));
                PushPointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Down
                                                              : InputEvent::Kind::Up,
                            InputEvent::Device::Mouse, 0, at.x, at.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                Vec2 at = PointerToLogical(static_cast<float>(event.motion.x),
                                           static_cast<float>(event.motion.y));
                PushPointer(InputEvent::Kind::Move, InputEvent::Device::Mouse, 0, at.x, at.y);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            InputEvent::Kind kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::Down
                                    : event.type == SDL_FINGERUP ? InputEvent::Kind::Up
                                                                 : InputEvent::Kind::Move;
            Vec2 at{event.tfinger.x * static_cast<float>(options_.width),
                    event.tfinger.y * static_cast<float>(options_.height)};
            if (showsInWindowSurface_) {
                int winW = 0, winH = 0;
                SDL_GetWindowSize(window_, &winW, &winH);
                at = WindowToLogicalUnbounded(event.tfinger.x * static_cast<float>(winW),
                                              event.tfinger.y * static_cast<float>(winH));
            }
            PushPointer(kind, InputEvent::Device::Touch, static_cast<int>(event.tfinger.fingerId),
                        at.x, at.y);
            break;
        }
        default:
            break;
    }
}

} // namespace Engine
