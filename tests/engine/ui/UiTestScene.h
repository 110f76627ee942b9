#pragma once
// Shared set-up of the interface tests: a runtime on the manual clock with a 540 x 960 surface
// (headless, or the offscreen back end for pixel checks) and a canvas scaled from the 1080 x 1920
// reference, so one canvas unit is half a pixel. Elements are placed in canvas units from the
// canvas's centre, which lies at screen pixel (270, 480).
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Graphics.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace UiTest {

// A canvas with a scaler for the portrait reference resolution.
Engine::Canvas& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0);

// An element under parent, anchored at the parent's centre: centre `position`, size `size` (canvas units).
Engine::RectTransform& Element(const std::string& name, Engine::Transform& parent,
                               Engine::Vec2 position, Engine::Vec2 size);
template <class T> T& ElementWith(const std::string& name, Engine::Transform& parent,
                                  Engine::Vec2 position, Engine::Vec2 size) {
    return Element(name, parent, position, size).gameObject().AddComponent<T>();
}

// The screen pixel of a canvas point given from the canvas's centre.
Engine::Vec2 ScreenOf(Engine::Vec2 canvasFromCentre);

// Pointer frames for EventSystem::Process.
Engine::EventSystem::PointerFrame Down(Engine::Vec2 screen);
Engine::EventSystem::PointerFrame Held(Engine::Vec2 screen);
Engine::EventSystem::PointerFrame Up(Engine::Vec2 screen);
// A press and release at one place, in two frames.
void Tap(Engine::EventSystem& events, Engine::Vec2 screen);

// Opens the offscreen back end (540 x 960 surface in an output of that size unless given).
void OpenOffscreen(Engine::Runtime& runtime, int outputWidth = 540, int outputHeight = 960);
// The last frame, saved as PNG and read back.
std::shared_ptr<Engine::Texture> Screenshot(Engine::Graphics& graphics,
                                            const std::string& fileName);

// A sprite of one colour, w x h pixels at 100 pixels per unit (the canvas's reference), with a border.
std::shared_ptr<Engine::Sprite> SolidSprite(int w, int h, Engine::Color color,
                                            Engine::Vec4 border = {});

} // namespace UiTest
