// A window frame drawn only where it changed: over a scripted scene of falling and turning pieces, a
// merge with its burst of fading particles, a score that counts up, a blinking hint, a masked strip
// that scrolls, a full-screen dialog that fades in and out, window resizes and a new screen size,
// every frame shown in the window is byte for byte the frame a full redraw shows; and a frame draws
// and shows what changed alone, or nothing when nothing did.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UiTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RetainedLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

using namespace Engine;

namespace {

// A w x h sprite whose colours run across it, so that a piece drawn a pixel off shows.
std::shared_ptr<Sprite> Gradient(int w, int h, Color from, Color to, float alpha = 1) {
    std::vector<std::uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    // Zero-filled, four bytes a pixel, rows packed without padding.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Runs from 0 at the top left to just under 1: for 90 x 90 the last pixel gets 178 /
            // 180, about 0.989, so the unclamped lerp stays between the two colours. Steps along x
            // or y both change the colour.
            float t = static_cast<float>(x + y) / static_cast<float>(w + h);
            Color c = LerpUnclamped(from, to, t);
            // A round piece: transparent outside its circle, so edges blend.
            float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
            // dx and dy are fractions of the sprite's own size measured at pixel centres, so 0.25
            // is the square of a half-size radius. The corner pixel of a 90 x 90 piece has 0.244 +
            // 0.244 and is transparent; a 60 x 20 sprite gets an ellipse.
            float a = dx * dx + dy * dy <= 0.25f ? alpha : 0.0f;
            size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            // The conversion cuts the fraction off: 0.9 gives 229. Channels have to lie in 0 to 1,
            // as a float outside the byte's range has no defined result here.
            px[i] = static_cast<std::uint8_t>(c.r * 255);
            px[i + 1] = static_cast<std::uint8_t>(c.g * 255);
            px[i + 2] = static_cast<std::uint8_t>(c.b * 255);
            px[i + 3] = static_cast<std::uint8_t>(a * 255);
        }
    return Sprite::Create(Texture::FromPixels(w, h, std::move(px)), 100.0f);
}

// The scene and its script: what changes at which frame.
class ScriptedScene {
public:
    static constexpr int kFrames = 240;
    // From this frame on nothing changes.
    static constexpr int kStill = 228;

    // Builds every object the script touches except the merged piece, and keeps plain pointers to
    // them. The runtime is held by reference and has to outlive the scene.
    explicit ScriptedScene(Runtime& runtime) : runtime_(runtime) {
        GameObject& cameraObject = GameObject::Create("Main Camera");
        cameraObject.transform().SetPosition({0, 0, -10});
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.SetOrthographicSize(4.8f);
        camera.SetBackgroundColor(Color(0.95f, 0.85f, 0.7f));

        GameObject& board = GameObject::Create("Board");
        board.AddComponent<SpriteRenderer>().SetSprite(
            UiTest::SolidSprite(400, 600, Color(0.8f, 0.6f, 0.4f)));
        // The pieces start at x -1.5, 0 and 1.5 and at y 3.0, 3.4 and 3.8. A piece's index also
        // sets its falling speed in Step.
        for (int i = 0; i < 3; ++i) {
            GameObject& piece = GameObject::Create("Piece" + std::to_string(i));
            piece.transform().SetPosition({-1.5f + 1.5f * i, 3.0f + 0.4f * i, 0});
            auto& renderer = piece.AddComponent<SpriteRenderer>();
            renderer.SetSprite(Gradient(90, 90, Color(0.9f, 0.2f, 0.1f), Color(0.2f, 0.3f, 0.9f)));
            renderer.SetSortingOrder(1);
            pieces_.push_back(&piece.transform());
        }
        GameObject& burst = GameObject::Create("Burst");
        particles_ = &burst.AddComponent<ParticleSystem>();
        ParticleSystemSettings settings;
        // A fixed seed gives the burst the same particles in each run; without it two runs could
        // not be compared byte for byte.
        settings.seed = 5;
        settings.startColor = Color(1, 0.9f, 0.2f);
        particles_->SetSettings(settings);
        particles_->SetSortingOrder(2);

        Canvas& hud = UiTest::MakeCanvas("Hud", 0);
        score_ = &UiTest::ElementWith<Text>("Score", hud.transform(), {-300, 800}, {400, 120});
        score_->SetFontSize(64);
        score_->SetColor(Color(0.3f, 0.2f, 0.1f));
        score_->SetText("0");
        hint_ = &UiTest::ElementWith<Text>("Hint", hud.transform(), {0, -80}, {900, 120});
        hint_->SetFontSize(76);
        hint_->SetOutline(6, Color::White());
        hint_->SetColor(Color(0.8f, 0.4f, 0.2f));
        hint_->SetText("Tap to start");
        Image& badge = UiTest::ElementWith<Image>("Badge", hud.transform(), {380, 800}, {160, 160});
        badge.SetSprite(UiTest::SolidSprite(40, 40, Color(0.9f, 0.5f, 0.2f), {10, 10, 10, 10}));
        badge.SetType(Image::Type::Sliced);
        badge_ = &badge.rectTransform();
        RectTransform& strip = UiTest::Element("Strip", hud.transform(), {0, -700}, {800, 120});
        strip.gameObject().AddComponent<RectMask2D>();
        scroller_ = &UiTest::ElementWith<Image>("Scroller", strip.transform(), {0, 0}, {300, 100})
                         .rectTransform();
        scroller_->gameObject().GetComponent<Image>()->SetSprite(
            Gradient(60, 20, Color(0.1f, 0.7f, 0.3f), Color(0.9f, 0.9f, 0.1f)));

        Canvas& dialog = UiTest::MakeCanvas("Dialog", 10);
        dialog_ = &dialog.gameObject();
        dialogGroup_ = &dialog.gameObject().AddComponent<CanvasGroup>();
        UiTest::ElementWith<Image>("Mask", dialog.transform(), {0, 0}, {1080, 1920})
            .SetColor(Color(0, 0, 0, 0.45f));
        panel_ = &UiTest::ElementWith<Image>("Panel", dialog.transform(), {0, 100}, {800, 900});
        panel_->SetSprite(UiTest::SolidSprite(60, 60, Color(1, 0.97f, 0.9f), {20, 20, 20, 20}));
        panel_->SetType(Image::Type::Sliced);
        Text& title = UiTest::ElementWith<Text>("Title", panel_->transform(), {0, 330}, {700, 120});
        title.SetFontSize(72);
        title.SetColor(Color(0.2f, 0.2f, 0.25f));
        title.SetText("Settings");
        // Hidden until frame 90; the pointers to it and its panel are kept meanwhile.
        dialog_->SetActive(false);
    }

    // Runs the script's frame `frame` (before it is drawn).
    void Step(int frame) {
        // Steps build on the positions the step before left, so a run has to call them in order
        // from 0, once per frame.
        if (frame >= kStill) return;
        // The pieces fall and turn until they rest at the bottom.
        for (size_t i = 0; i < pieces_.size(); ++i) {
            Transform* piece = pieces_[i];
            // The first two entries are null once Merge has run.
            if (!piece) continue;
            Vec3 at = piece->position();
            // The height is tested before the move, so a piece may rest up to one step below -3.5.
            // Piece 2 falls 0.21 a frame from 3.8 and stops after 35 steps at -3.55.
            if (at.y > -3.5f) piece->SetPosition({at.x, at.y - 0.07f * (1 + i), 0});
            // The turn does not depend on the height: a landed piece goes on turning by 3 degrees
            // a frame until kStill.
            piece->SetLocalRotationZ(piece->localRotationZ() + 3.0f);
        }
        // Comes after the loop, so the pieces have made 61 moves: piece 0 is at y -1.27, piece 1
        // rests at -3.6, and they join at (-0.75, -2.435).
        if (frame == 60) Merge();
        // The hint blinks; the score counts up every few frames; the strip scrolls.
        hint_->SetColor(hint_->color().WithAlpha(0.5f + 0.5f * std::cos(frame * 0.2f)));
        if (frame % 7 == 0) score_->SetText(std::to_string(frame * 3));
        // The 300 wide image goes from x -350 to 361 and then jumps back, so it sticks out of the
        // 800 wide strip at both ends and the mask has to cut it: at -350 its left edge is at
        // -500, the strip's at -400.
        scroller_->SetAnchoredPosition({-350.0f + 9.0f * static_cast<float>(frame % 80), 0});
        // Happens at frames 25, 75, 125, 175 and 225, with widths from 172.5 to 272.5; the second
        // one falls before the dialog opens, the third as it starts to fade out.
        if (frame % 50 == 25) badge_->SetSizeDelta({160.0f + frame * 0.5f, 160});
        if (frame == 90) {
            dialog_->SetActive(true);
            // Set before the fade is made, so that the fade runs up from 0. The dialog's mask
            // spans the whole canvas, so a step of the fade changes the full screen.
            dialogGroup_->SetAlpha(0);
            DOFade(*dialogGroup_, 1, 0.2);
            panel_->transform().SetLocalScale({0.95f, 0.95f, 1});
            DOScale(panel_->transform(), 1.0f, 0.15);
        }
        if (frame == 125) DOFade(*dialogGroup_, 0, 0.15);
        if (frame == 140) dialog_->SetActive(false);
        SDL_Window* window = runtime_.Service<Graphics>().window();
        // Letterboxed at a scale of its own, letterboxed at one to one, then back.
        if (frame == 150) SDL_SetWindowSize(window, 600, 1000);
        if (frame == 165) SDL_SetWindowSize(window, 640, 960);
        if (frame == 185) SDL_SetWindowSize(window, 540, 960);
        if (frame == 200) runtime_.Service<Graphics>().SetScreenSize(480, 960);
        if (frame == 215) runtime_.Service<Graphics>().SetScreenSize(540, 960);
    }

private:
    // The first two pieces join into a larger one where they met, with a burst.
    void Merge() {
        // Both positions are read before the objects are destroyed.
        Vec3 a = pieces_[0]->position(), b = pieces_[1]->position();
        Vec3 middle{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
        Destroy(&pieces_[0]->gameObject());
        Destroy(&pieces_[1]->gameObject());
        // Cleared, not erased: Step skips the nulls instead of following pointers to freed
        // objects, and the third piece keeps its index and with it its speed.
        pieces_[0] = pieces_[1] = nullptr;
        GameObject& merged = GameObject::Create("Merged");
        merged.transform().SetPosition(middle);
        merged.transform().SetLocalScale({0.2f, 0.2f, 1});
        auto& renderer = merged.AddComponent<SpriteRenderer>();
        renderer.SetSprite(Gradient(140, 140, Color(0.3f, 0.8f, 0.2f), Color(0.9f, 0.9f, 0.3f)));
        renderer.SetSortingOrder(1);
        DOScale(merged.transform(), 1.0f, 0.3);
        particles_->Play(middle);
    }

    Runtime& runtime_;
    // Not owned.
    std::vector<Transform*> pieces_;
    ParticleSystem* particles_ = nullptr;
    Text* score_ = nullptr;
    Text* hint_ = nullptr;
    RectTransform* badge_ = nullptr;
    RectTransform* scroller_ = nullptr;
    GameObject* dialog_ = nullptr;
    CanvasGroup* dialogGroup_ = nullptr;
    Image* panel_ = nullptr;
};

// Folds in the bytes one by one, so their order counts as well as their values. Assumes four bytes
// a pixel.
std::uint64_t Hash(const SDL_Surface& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s.h; ++y) {
        // Rows start a pitch apart; only the w * 4 bytes of pixels are read, as padding after them
        // may hold anything.
        const auto* row = static_cast<const std::uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
        for (int x = 0; x < s.w * 4; ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    // Mixes in the size, so that surfaces with the same bytes but another shape get different
    // hashes.
    return h ^ (static_cast<std::uint64_t>(s.w) << 32) ^ static_cast<std::uint64_t>(s.h);
}

struct Played {
    std::vector<std::uint64_t> frames; // a hash of each frame shown
    std::vector<std::uint32_t> last;   // the pixels of the frame the run stopped at
    int width = 0, height = 0;
    long presented = 0;
    int partial = 0; // frames drawn in less than half of the window
};

// Plays the scene in a window, with or without damage tracking, up to frame stopAt.
Played Play(bool damageTracking, int stopAt = ScriptedScene::kFrames) {
    Played run;
    Runtime runtime;
    Graphics& graphics = runtime.Service<Graphics>();
    GraphicsOptions options;
    options.backend = GraphicsBackend::Window;
    options.highDpi = false;
    options.damageTracking = damageTracking;
    options.letterboxColor = Color(0.1f, 0.1f, 0.3f);
    std::string error;
    if (!graphics.Open(options, &error)) {
        ADD_FAILURE() << error;
        return run;
    }
    ScriptedScene scene(runtime);
    for (int frame = 0; frame < stopAt; ++frame) {
        scene.Step(frame);
        runtime.RunFrames(1);
        // Fetched again each frame: SDL invalidates a window's surface when the window is resized,
        // which the script does.
        SDL_Surface* shown = SDL_GetWindowSurface(graphics.window());
        run.frames.push_back(Hash(*shown));
        long area = 0;
        for (const SDL_Rect& r : graphics.lastDamage().rects()) area += static_cast<long>(r.w) * r.h;
        // Adds 1 when the damage is under half the window: below 259200 pixels at 540 x 960. A
        // frame with no damage rectangles counts too, and overlapping rectangles would count
        // twice.
        run.partial += area * 2 < static_cast<long>(shown->w) * shown->h;
        // Pixels are kept for the last frame alone; 240 frames of 540 x 960 would take about 500
        // MB.
        if (frame + 1 == stopAt) {
            run.width = shown->w, run.height = shown->h;
            for (int y = 0; y < shown->h; ++y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(shown->pixels) + static_cast<size_t>(y) * shown->pitch);
                // Copied row by row without the pitch, so pixel (x, y) is at y * width + x.
                run.last.insert(run.last.end(), row, row + shown->w);
            }
        }
    }
    run.presented = graphics.framesPresented();
    return run;
}

} // namespace

TEST(DamagedFrames, EveryFrameShownEqualsTheFullRedraw) {
    Played damaged = Play(true);
    Played full = Play(false);
    // Must hold before the loop, which uses one index for both runs.
    ASSERT_EQ(damaged.frames.size(), full.frames.size());
    for (size_t i = 0; i < full.frames.size(); ++i) {
        if (damaged.frames[i] == full.frames[i]) continue;
        // Where the first differing frame differs, for the failure's message.
        Played a = Play(true, static_cast<int>(i) + 1), b = Play(false, static_cast<int>(i) + 1);
        // An empty box, turned inside out so that the first differing pixel sets all four sides.
        // If the two sizes differ no pixel is compared and the message shows it as it is here.
        int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
        for (int y = 0; y < a.height && a.last.size() == b.last.size(); ++y)
            for (int x = 0; x < a.width; ++x)
                if (a.last[static_cast<size_t>(y * a.width + x)] !=
                    b.last[static_cast<size_t>(y * a.width + x)]) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y);
                    x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        // Ends the test at the first differing frame.
        FAIL() << "frame " << i << " differs from the full redraw in x " << x0 << ".." << x1
               << ", y " << y0 << ".." << y1;
    }
    // Without tracking even the still frames must report at least half of the window as damage.
    EXPECT_EQ(full.partial, 0);
    EXPECT_GT(damaged.partial, ScriptedScene::kFrames / 2) << "most frames change in a small part";
    // The 12 still frames are presented in the full run and not in the tracked one; all others
    // must be presented equally often in both.
    EXPECT_EQ(damaged.presented, full.presented - (ScriptedScene::kFrames - ScriptedScene::kStill))
        << "the still frames at the end show nothing";
}

TEST(DamagedFrames, AFrameDrawsWhatChangedAndAStillFrameShowsNothing) {
    Runtime runtime;
    Graphics& graphics = runtime.Service<Graphics>();
    std::string error;
    ASSERT_TRUE(graphics.Open({.backend = GraphicsBackend::Window, .highDpi = false}, &error))
        << error;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.transform().SetPosition({0, 0, -10});
    cameraObject.AddComponent<Camera>().SetOrthographicSize(4.8f);
    GameObject& piece = GameObject::Create("Piece");
    piece.AddComponent<SpriteRenderer>().SetSprite(UiTest::SolidSprite(80, 80, Color(0.9f, 0.6f, 0.1f)));
    Canvas& canvas = UiTest::MakeCanvas();
    UiTest::ElementWith<Image>("Mask", canvas.transform(), {0, 0}, {1080, 1920})
        .SetColor(Color(0, 0, 0, 0.45f));
    Text& hint = UiTest::ElementWith<Text>("Hint", canvas.transform(), {0, -400}, {900, 120});
    hint.SetFontSize(76);
    hint.SetText("Tap to start");
    // Gets the first drawing out of the way, so that the counts below start from a settled
    // picture.
    runtime.RunFrames(2);
    const RetainedLayer* layer = runtime.Service<CanvasSystem>().retainedLayer();
    ASSERT_NE(layer, nullptr);

    long presented = graphics.framesPresented();
    runtime.RunFrames(5);
    EXPECT_EQ(graphics.framesPresented(), presented) << "nothing changed: nothing is shown";

    struct Change {
        const char* name;
        std::function<void()> apply;
        // Leaves a small margin. The hint covers x 45 to 495 and y 650 to 710, inside 40 to 500
        // and 640 to 720. The piece moves 0.3 units, or 30 pixels, from x 230..310 to 260..340, so
        // its rectangle, 225 to 345, spans the old and the new place.
        SDL_Rect within; // output pixels the damage must lie in
        // True for changes on the canvas. The sprite lies under the canvas, so moving it must
        // leave the retained layer as it is.
        bool layerRedrawn;
    };
    // The hint is 450 x 60 pixels around (270, 680); the piece 80 x 80 around the centre.
    const Change changes[] = {
        {"text fades", [&] { hint.SetColor(hint.color().WithAlpha(0.5f)); }, {40, 640, 460, 80}, true},
        {"text changes", [&] { hint.SetText("Tap!"); }, {40, 640, 460, 80}, true},
        {"sprite moves", [&] { piece.transform().SetPosition({0.3f, 0, 0}); }, {225, 435, 120, 90},
         false},
    };
    // The changes add up: the text is replaced while the hint is still half faded.
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        // Read before the change, so that the differences below belong to its one frame.
        long redraws = layer->redraws(), partial = layer->partialRedraws();
        presented = graphics.framesPresented();
        c.apply();
        runtime.RunFrames(1);
        EXPECT_EQ(graphics.framesPresented(), presented + 1);
        // With no rectangles the loop below would pass without checking anything.
        ASSERT_FALSE(graphics.lastDamage().empty());
        for (const SDL_Rect& r : graphics.lastDamage().rects()) {
            SDL_Rect inside;
            ASSERT_TRUE(SDL_IntersectRect(&r, &c.within, &inside));
            // The overlap equals the rectangle only if the rectangle lies wholly within the
            // allowed area.
            EXPECT_TRUE(SDL_RectEquals(&inside, &r))
                << "damage " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
        EXPECT_EQ(layer->redraws() - redraws, c.layerRedrawn ? 1 : 0);
        // The layer's one redraw must also be a partial one, so both counters go up together.
        EXPECT_EQ(layer->partialRedraws() - partial, c.layerRedrawn ? 1 : 0);
    }
}
