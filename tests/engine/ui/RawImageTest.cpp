// The raw image: a whole texture over its rectangle in the graphic's colour, its native size, and
// what it draws with when it has no texture.
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

TEST(RawImage, ShowsTheWholeTextureTintedAndSizesToItsPixels) {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    GameObject& object = GameObject::Create("Picture", &canvas.transform());
    RectTransform::Of(object).SetSizeDelta({40, 20});
    auto& raw = object.AddComponent<RawImage>();
    raw.SetColor({1, 0, 0, 0.5f});

    // Without a texture: the material's main texture, else none (plain colour).
    EXPECT_EQ(raw.mainTexture(), nullptr);
    auto materialTexture = Texture::FromPixels(1, 1, {9, 9, 9, 255});
    raw.SetMaterial(std::make_shared<Material>(Material{"picture", materialTexture}));
    EXPECT_EQ(raw.mainTexture(), materialTexture);

    auto texture = Texture::FromPixels(3, 2, std::vector<std::uint8_t>(3 * 2 * 4, 200));
    raw.SetTexture(texture);
    EXPECT_EQ(raw.mainTexture(), texture);
    const VertexHelper& mesh = raw.mesh();
    ASSERT_EQ(mesh.currentVertCount(), 4);
    for (const UIVertex& v : mesh.vertices()) {
        EXPECT_EQ(v.color, (Color{1, 0, 0, 0.5f}));
        EXPECT_FLOAT_EQ(std::abs(v.position.x), 20); // the whole rectangle
        EXPECT_FLOAT_EQ(std::abs(v.position.y), 10);
        EXPECT_TRUE(v.uv.x == 0 || v.uv.x == 1); // the whole texture
        EXPECT_TRUE(v.uv.y == 0 || v.uv.y == 1);
    }

    raw.SetNativeSize();
    EXPECT_EQ(RectTransform::Of(object).rect().width, 3);
    EXPECT_EQ(RectTransform::Of(object).rect().height, 2);
    raw.SetTexture(nullptr);
    raw.SetNativeSize(); // nothing to size to: the size stays
    EXPECT_EQ(RectTransform::Of(object).rect().width, 3);
}
