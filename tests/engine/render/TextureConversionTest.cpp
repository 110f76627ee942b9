// A texture's PNG bytes decode back to the same pixels; a scaled copy filters the source.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/render/TextureConversion.h"

namespace Engine {
namespace {

std::shared_ptr<Texture> Checker(int w, int h) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 50),
                         static_cast<std::uint8_t>((x + y) % 2 ? 255 : 0),
                         static_cast<std::uint8_t>(x == 0 ? 128 : 255)});
    return Texture::FromPixels(w, h, std::move(rgba), "checker");
}

TEST(TextureConversion, APngOfATextureDecodesToTheSamePixels) {
    auto texture = Checker(5, 3);
    std::string error;
    std::vector<std::uint8_t> png = EncodeToPNG(*texture, &error);
    ASSERT_FALSE(png.empty()) << error;
    const std::vector<std::uint8_t> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8), signature);
    auto back = Texture::LoadFromBytes(png, "back", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->height(), 3);
    EXPECT_EQ(back->pixels(), texture->pixels());
}

TEST(TextureConversion, AScaledCopyFiltersTheSourceToTheNewSize) {
    // Two columns, black and white: doubled, the outer columns keep the colours and the inner
    // ones blend a quarter of the way across.
    auto texture = Texture::FromPixels(2, 1, {0, 0, 0, 255, 255, 255, 255, 255});
    auto wide = ScaledCopy(*texture, 4, 2);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->width(), 4);
    EXPECT_EQ(wide->height(), 2);
    const int expected[] = {0, 64, 191, 255};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(wide->pixels()[(y * 4 + x) * 4], expected[x]) << x;
    auto same = ScaledCopy(*Checker(5, 3), 5, 3);
    EXPECT_EQ(same->pixels(), Checker(5, 3)->pixels());
    EXPECT_FALSE(ScaledCopy(*texture, 0, 2));
    EXPECT_FALSE(ScaledCopy(*texture, 3, -1));
}

} // namespace
} // namespace Engine
