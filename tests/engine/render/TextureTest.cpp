// Image files as textures: sized from the header at load, decoded only when first read or drawn,
// and refused at load when the file is no image.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DemoScene.h"
#include "engine/render/Texture.h"

using namespace Engine;

namespace {

namespace fs = std::filesystem;

// Small images are written to a temporary folder, loaded as textures from a path or from bytes,
// and checked for size, decoding state and colour. The gradient stores a pixel's own coordinates
// in red and green, so a single read shows whether the right position came back. Broken inputs are
// mostly made by cutting or overwriting bytes of a good PNG. One test also runs engine frames to
// see which back end causes decoding, and the last one builds its pixels by hand and needs no
// file. TempFolder creates the folder and deletes it with its contents on leaving scope, so it is
// declared before the files are written.
struct TempFolder {
    // Initialised before the constructor body runs, so create_directories already sees the full
    // path. The name depends only on the process id, so two of these alive at once in one process
    // would share a folder, and the first destroyed would empty it for the other.
    fs::path path = fs::temp_directory_path() / ("pomvex-texture-" + std::to_string(getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// A w x h PNG whose pixel (x, y) is (x, y, 7, 255).
void WriteGradientPng(const fs::path& file, int w, int h) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which is what lets the
    // loop write p[0] to p[3] directly.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stepped by pitch, not by w * 4, because SDL may pad the end of a row.
            auto* p = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    ASSERT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

std::string Bytes(const fs::path& file) {
    // Binary mode keeps the PNG's bytes unchanged, and std::string can hold the zero bytes among
    // them.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const std::string& bytes) {
    // The stream closes at the end of the statement, so the file is complete when the caller loads
    // it.
    std::ofstream(file, std::ios::binary) << bytes;
}

} // namespace

TEST(Texture, PngIsSizedAtLoadAndDecodedOnFirstReadFromTheBytesItHadThen) {
    TempFolder dir;
    fs::path file = dir.path / "Gradient.png";
    WriteGradientPng(file, 30, 20);
    std::string error;
    auto texture = Texture::Load(file.string(), &error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 30);
    EXPECT_EQ(texture->height(), 20);
    EXPECT_EQ(texture->name(), "Gradient");
    EXPECT_FALSE(texture->decoded());

    // The file going away (or changing) after the load does not change what the texture shows.
    fs::remove(file);
    // This read triggers the decoding, which has to work from bytes kept in memory since the file
    // is gone. The green value 5 also shows that GetPixel counts rows from the top, as the
    // gradient was written.
    Color c = texture->GetPixel(12, 5);
    EXPECT_TRUE(texture->decoded());
    EXPECT_NEAR(c.r * 255, 12, 0.5);
    EXPECT_NEAR(c.g * 255, 5, 0.5);
    EXPECT_NEAR(c.b * 255, 7, 0.5);
    EXPECT_EQ(texture->pixels().size(), 30u * 20 * 4);
}

TEST(Texture, FilesThatAreNoImageAreRefusedAtLoad) {
    TempFolder dir;
    WriteGradientPng(dir.path / "good.png", 4, 4);
    std::string png = Bytes(dir.path / "good.png");
    std::string zeroWidth = png;
    // Bytes 16 to 19 hold the width, after the 8-byte signature and the first chunk's 4-byte
    // length and 4-byte type.
    zeroWidth.replace(16, 4, std::string(4, '\0'));
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The 20-byte cut ends right after the width, so the height is missing. The no-ihdr case
    // replaces the chunk type at bytes 12 to 15 and leaves the rest of the file as it was.
    const Case cases[] = {
        {"text.png", "not an image at all"},
        {"empty.png", ""},
        {"cut-header.png", png.substr(0, 20)},
        {"no-ihdr.png", png.substr(0, 12) + "IEND" + png.substr(16)},
        {"zero-width.png", zeroWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(dir.path / c.name, c.bytes);
        std::string error;
        EXPECT_FALSE(Texture::Load((dir.path / c.name).string(), &error));
        // The message has to name the file, so that a failed load can be traced to its source.
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(Texture::Load((dir.path / "missing.png").string(), &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(Texture, PngWhoseBodyDoesNotDecodeReadsAsTransparent) {
    TempFolder dir;
    WriteGradientPng(dir.path / "good.png", 8, 6);
    std::string png = Bytes(dir.path / "good.png");
    // The first 33 bytes are the 8-byte signature and the whole 25-byte header chunk, so the size
    // can still be read. The zeros that follow hold no image data, so only decoding fails.
    Write(dir.path / "bad.png", png.substr(0, 33) + std::string(12, '\0'));
    auto texture = Texture::Load((dir.path / "bad.png").string());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 8);
    EXPECT_EQ(texture->GetPixel(3, 3).a, 0.0f);
    // A failed decode still gives a buffer of the full size, here 8 * 6 * 4 = 192 bytes, so code
    // that indexes by width and height stays in range.
    EXPECT_EQ(texture->pixels().size(), 8u * 6 * 4);
}

TEST(Texture, OnlyABackEndThatDrawsDecodesASpritesImage) {
    TempFolder dir;
    WriteGradientPng(dir.path / "piece.png", 16, 16);
    for (GraphicsBackend backend : {GraphicsBackend::Headless, GraphicsBackend::Offscreen}) {
        SCOPED_TRACE(backend == GraphicsBackend::Headless ? "headless" : "offscreen");
        // A new Runtime and a newly loaded texture in each pass keep the decoding done by one back
        // end from showing up in the other's result.
        Runtime runtime;
        GraphicsOptions options;
        options.backend = backend;
        ASSERT_TRUE(runtime.Service<Graphics>().Open(options));
        GameObject::Create("Camera").AddComponent<Camera>();
        auto texture = Texture::Load((dir.path / "piece.png").string());
        ASSERT_TRUE(texture);
        GameObject::Create("Piece").AddComponent<SpriteRenderer>().SetSprite(
            Sprite::Create(texture));
        runtime.RunFrames(3);
        // Nothing in this test reads pixels, so drawing the sprite is the only thing that can set
        // decoded().
        EXPECT_EQ(texture->decoded(), backend == GraphicsBackend::Offscreen);
    }
}

namespace {

std::vector<std::uint8_t> AsBytes(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

TEST(Texture, ImageBytesDecodeAsPngOrJpeg) {
    TempFolder dir;
    WriteGradientPng(dir.path / "g.png", 12, 9);
    SDL_Surface* surface = IMG_Load((dir.path / "g.png").string().c_str());
    ASSERT_TRUE(surface);
    ASSERT_EQ(IMG_SaveJPG(surface, (dir.path / "g.jpg").string().c_str(), 95), 0);
    SDL_FreeSurface(surface);

    for (const char* file : {"g.png", "g.jpg"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto texture = Texture::LoadFromBytes(AsBytes(Bytes(dir.path / file)), "Banner", &error);
        ASSERT_TRUE(texture) << error;
        EXPECT_EQ(texture->width(), 12);
        EXPECT_EQ(texture->height(), 9);
        EXPECT_EQ(texture->name(), "Banner");
        // Unlike Load, which waits for the first read, LoadFromBytes decodes at once.
        EXPECT_TRUE(texture->decoded());
        // JPEG is lossy: the gradient comes back within a few levels.
        Color c = texture->GetPixel(10, 4);
        EXPECT_NEAR(c.r * 255, 10, 6);
        EXPECT_NEAR(c.g * 255, 4, 6);
    }
}

TEST(Texture, ImageBytesThatAreNoImageOrAnnounceAHugeOneAreRefused) {
    TempFolder dir;
    WriteGradientPng(dir.path / "g.png", 4, 4);
    std::string png = Bytes(dir.path / "g.png");
    // Width and height are big-endian words at bytes 16 and 20 of the header.
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        std::string bytes = png;
        for (int i = 0; i < 4; ++i) {
            // Shifts of 24, 16, 8 and 0 write the highest byte first: 100000 is 0x000186A0 and
            // becomes 00 01 86 A0.
            bytes[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            bytes[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The wide case is one past the side limit. In the many-pixels case both sides are exactly at
    // the limit, so it is the total area that is too large. Half a PNG is refused here because the
    // body is decoded during the call, whereas Load accepts a file with a good header and a broken
    // body.
    const Case cases[] = {
        {"junk", "<html>not an image</html>"},
        {"empty", ""},
        {"cut-png", png.substr(0, png.size() / 2)},
        {"huge-png", withSize(100000, 100000)},
        {"wide-png", withSize(Texture::kMaxSide + 1, 1)},
        {"many-pixels-png", withSize(Texture::kMaxSide, Texture::kMaxSide)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(Texture::LoadFromBytes(AsBytes(c.bytes), c.name, &error));
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
}

TEST(Texture, ReadsPastAnEdgeTakeTheEdgeTexel) {
    // Red | green over blue | white (top row first). A repeating read at an edge would blend in
    // the opposite side; a clamped one keeps the edge's own colour.
    auto texture = Texture::FromPixels(
        2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    ASSERT_TRUE(texture);
    texture->SetWrapMode(TextureWrapMode::Clamp);
    EXPECT_EQ(texture->wrapMode(), TextureWrapMode::Clamp);
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    struct Pixel {
        int x, y;
        Color expected;
    } pixels[] = {{-5, 0, red}, {7, 0, green}, {0, 9, blue}, {9, 9, white}, {-1, -1, red}};
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(testing::Message() << "pixel " << p.x << "," << p.y);
        // Each coordinate is clamped by itself: (7, 0) becomes (1, 0), green, and (0, 9) becomes
        // (0, 1), blue.
        EXPECT_EQ(texture->GetPixel(p.x, p.y), p.expected);
    }
    // (u, v) with v = 0 at the bottom: the top row's centre line is v = 0.75.
    struct Read {
        float u, v;
        Color expected;
    } reads[] = {{0.0f, 0.75f, red},   {1.0f, 0.75f, green}, {0.0f, 0.25f, blue},
                 {1.0f, 0.25f, white}, {-0.5f, 1.5f, red},   {1.5f, -0.5f, white},
                 {0.25f, 1.0f, red},   {0.75f, 0.0f, white}};
    // With two columns, u = 0 falls at 0 * 2 - 0.5 = -0.5, halfway between columns -1 and 0.
    // Clamping turns column -1 into column 0, so both halves of the blend are red; wrapping would
    // mix in green.
    for (const Read& r : reads) {
        SCOPED_TRACE(testing::Message() << "read " << r.u << "," << r.v);
        EXPECT_EQ(texture->GetPixelBilinear(r.u, r.v), r.expected);
    }
}
