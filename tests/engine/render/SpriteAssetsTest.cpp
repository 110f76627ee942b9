// Sprite entries of a manifest become sprites with their scale, pivot and nine-slice border.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/assets/Addressables.h"
#include "engine/loop/Runtime.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssets.h"

namespace {

// Sprite settings reach an Engine::Sprite by two routes here: a JSON manifest on disk read through
// Addressables, and an asset bundle built in memory by a writer. Both tests start from the same
// panel image in the source tree, and both create a Runtime and call RegisterSpriteAssets before
// the first load. The loaded sprites are then compared with the values that were written. The
// routes report failure differently: Addressables throws, while a bundle returns an empty result
// and fills in an error string.
TEST(SpriteAssets, ReadScalePivotAndBorderInEitherForm) {
    Engine::Runtime rt;
    // The process id in the folder name keeps test processes that run at the same time from
    // sharing a manifest.
    auto dir = std::filesystem::path(testing::TempDir()) /
               ("pomvex-sprite-assets-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(POMVEX_SOURCE_DIR "/data/art/ui/PanelBg.png", dir / "Panel.png",
                               std::filesystem::copy_options::overwrite_existing);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // manifest before LoadManifest opens it.
    std::ofstream(dir / "manifest.json") << R"({"assets": [
        {"key": "A", "file": "Panel.png", "type": "sprite", "pixelsPerUnit": 50, "pivot": [0, 1], "border": [1, 2, 3, 4]},
        {"key": "B", "file": "Panel.png", "type": "sprite", "border": {"left": 5, "bottom": 6, "right": 7, "top": 8}},
        {"key": "Missing", "file": "nope.png", "type": "sprite"}]})";
    Engine::Addressables::LoadManifest(dir / "manifest.json");
    Engine::RegisterSpriteAssets();

    auto a = Engine::Addressables::LoadAsset<Engine::Sprite>("A");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->pixelsPerUnit(), 50);
    EXPECT_EQ(a->pivot(), (Engine::Vec2{0, 1}));
    // The array form runs in x, y, z, w order, so its first number, 1, lands in x and its last, 4,
    // in w.
    EXPECT_FLOAT_EQ(a->border().x, 1);
    EXPECT_FLOAT_EQ(a->border().w, 4);
    auto b = Engine::Addressables::LoadAsset<Engine::Sprite>("B");
    ASSERT_TRUE(b);
    // Entry B gives no pixelsPerUnit, so this is the default.
    EXPECT_FLOAT_EQ(b->pixelsPerUnit(), 100);
    // The object form maps left, bottom, right and top to x, y, z and w.
    EXPECT_FLOAT_EQ(b->border().x, 5);
    EXPECT_FLOAT_EQ(b->border().y, 6);
    EXPECT_FLOAT_EQ(b->border().z, 7);
    EXPECT_FLOAT_EQ(b->border().w, 8);
    // The absent image does not stop the manifest from loading or A and B from being used; the
    // error comes when this key is requested.
    EXPECT_THROW(Engine::Addressables::LoadAsset<Engine::Sprite>("Missing"), std::runtime_error);
    std::filesystem::remove_all(dir);
}

} // namespace

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleWriter.h"

namespace {

TEST(SpriteAssets, BundlesCarryTexturesAndShapedSpritesAndRefuseBrokenImages) {
    Engine::Runtime rt;
    Engine::RegisterSpriteAssets();
    Engine::AssetBundleWriter writer;
    const std::filesystem::path png = POMVEX_SOURCE_DIR "/data/art/ui/PanelBg.png";
    // The texture and the sprite share the name Panel, so the type asked for in LoadAsset picks
    // the entry.
    writer.AddFile("Panel", "texture", png)
        .AddFile("Panel", "sprite", png, {{"pixelsPerUnit", 50}, {"pivot", {0, 1}}})
        .AddText("Junk", "no image here", "texture");
    std::string error;
    // Opening the bundle succeeds although Junk holds plain text; its content is refused only when
    // it is loaded as a texture.
    auto bundle = Engine::AssetBundle::LoadFromMemory(writer.Bytes(), &error);
    ASSERT_TRUE(bundle) << error;

    auto texture = bundle->LoadAsset<Engine::Texture>("Panel", &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_GT(texture->width(), 0);
    auto sprite = bundle->LoadAsset<Engine::Sprite>("Panel", &error);
    ASSERT_TRUE(sprite) << error;
    EXPECT_EQ(sprite->name(), "Panel");
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 50);
    EXPECT_EQ(sprite->pivot(), (Engine::Vec2{0, 1}));
    EXPECT_EQ(sprite->texture()->width(), texture->width());

    EXPECT_FALSE(bundle->LoadAsset<Engine::Texture>("Junk", &error));
    EXPECT_NE(error.find("Junk"), std::string::npos) << error;
    EXPECT_FALSE(bundle->LoadAsset<Engine::Sprite>("Junk", &error)); // no sprite under that name
    bundle->Unload(false);
    EXPECT_GT(sprite->texture()->pixels().size(), 0u); // kept: still usable after the unload
}

} // namespace
