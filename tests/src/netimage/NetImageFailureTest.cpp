// The network image when the picture does not come: a server error shows one error dialog with
// the engine's text in the raw image and image forms and none in the sprite-renderer form; bodies
// that are no picture, replies that are no HTTP and addresses that are no address end the same way
// with nothing held; a newer load aborts the older without a dialog; a stalled picture keeps the
// spinner until a newer load takes over; and a delivered payload that is no texture is held but
// not shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "src/ui/DialogManager.h"
#include "src/webcache/WebCacher.h"
#include "tests/src/netimage/NetImageFixture.h"

namespace NetImageTest {
namespace {

using Brask::Tools::UWebCache::BytesRequest;
using Brask::Tools::UWebCache::WebCacher;
using PomvexServer::FileRoute;
using PomvexServer::ScriptedReply;

struct Form {
    const char* name;
    void (*load)(NetImage& net, const std::string& url, NetImage::Action done);
    // The raw image and image forms show the error dialog; the sprite-renderer form ends its load
    // after a failure too.
    bool showsDialog;
    bool endsOnFailure;
};

const Form kForms[] = {
    {"raw image",
     [](NetImage& n, const std::string& url, NetImage::Action done) {
         n.LoadWithIndicator(url, std::move(done));
     },
     true, false},
    {"image",
     [](NetImage& n, const std::string& url, NetImage::Action done) {
         n.LoadWithIndicatorForImg(url, std::move(done));
     },
     true, false},
    {"sprite renderer",
     [](NetImage& n, const std::string& url, NetImage::Action done) {
         Game::Models::ImageModel cover;
         cover.Urls = std::vector<std::string>{url};
         n.LoadWithIndicatorWithSpriteRender(cover, std::move(done));
     },
     false, true},
};

class NetImageFailureTest : public NetImageTestBase {
protected:
    void SetUp() override {
        NetImageTestBase::SetUp();
        auto& cover = Engine::GameObject::Create("Cover", &canvas_->transform());
        img_ = &cover.AddComponent<Engine::Image>();
        net_->img = img_;
        renderer_ =
            &Engine::GameObject::Create("CardSprite").AddComponent<Engine::SpriteRenderer>();
        net_->spriteRenderer = renderer_;
        // Every target starts clear, as each form leaves its own: a picture shown anywhere shows.
        img_->SetColor({0, 0, 0, 0});
        renderer_->SetColor({0, 0, 0, 0});
    }

    // Nothing of a picture in any of the three targets.
    void ExpectNothingShown() const {
        const Engine::Color clear{0, 0, 0, 0};
        EXPECT_FALSE(raw_->texture());
        EXPECT_EQ(raw_->color(), clear);
        EXPECT_FALSE(img_->sprite());
        EXPECT_EQ(img_->color(), clear);
        EXPECT_FALSE(renderer_->sprite());
        EXPECT_EQ(renderer_->color(), clear);
    }
    void CloseDialogs() {
        DialogManager::DismissAllDialog();
        runtime_.RunFor(1.0);
        ASSERT_TRUE(ErrorDialogs().empty());
    }
    // The texture the form's target shows (kForms order), none when it shows no picture.
    std::shared_ptr<Engine::Texture> ShownBy(const Form& form) const {
        const std::shared_ptr<Engine::Sprite>* sprite = nullptr;
        switch (&form - kForms) {
            case 0:
                return raw_->texture();
            case 1:
                sprite = &img_->sprite();
                break;
            default:
                sprite = &renderer_->sprite();
                break;
        }
        return *sprite ? (*sprite)->texture() : nullptr;
    }
    // Runs frames until the load in progress has ended (its end hides the spinner).
    bool Ended() {
        return Pump([&] { return !IndicatorShown(); });
    }

    Engine::Image* img_ = nullptr;
    Engine::SpriteRenderer* renderer_ = nullptr;
};

// A PNG cut after `keep` bytes, and one whose header announces a 100000 x 100000 image.
std::string Truncated(std::string png, size_t keep) { return png.substr(0, keep); }
std::string HugeHeader() {
    std::string png = TestSupport::TinyPng(1, 1);
    const char side[4] = {0x00, 0x01, static_cast<char>(0x86), static_cast<char>(0xA0)};
    png.replace(16, 4, side, 4);
    png.replace(20, 4, side, 4);
    return png;
}

ScriptedReply Picture(std::string body) {
    ScriptedReply reply;
    reply.contentType = "image/png";
    reply.body = std::move(body);
    return reply;
}

TEST_F(NetImageFailureTest, AServerErrorShowsOneDialogWithTheEnginesTextInTheInterfaceForms) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const std::string name = "error-" + std::to_string(&form - kForms) + ".png";
        Serve(name, TestSupport::TinyPng(4, 4), "max-age=600");
        server_.Script(FileRoute::PathOf(name), ScriptedReply::ServerError());
        int done = 0;
        form.load(*net_, Url(name), [&] { ++done; });
        ASSERT_TRUE(Ended());
        runtime_.RunFrames(5);

        EXPECT_EQ(ErrorDialogs().size(), form.showsDialog ? 1u : 0u);
        if (form.showsDialog) {
            EXPECT_EQ(ErrorText(), "HTTP/1.1 500 Internal Server Error");
            EXPECT_TRUE(DialogManager::IsDialogShowing<ErrorDialog>());
        }
        EXPECT_EQ(done, form.endsOnFailure ? 1 : 0);
        EXPECT_FALSE(Payload());
        ExpectNothingShown();
        CloseDialogs();
    }
}

TEST_F(NetImageFailureTest, AnswersThatAreNoPictureEndInTheErrorDialogWithNothingHeld) {
    const std::string png = TwoTonePng(40, 20);
    struct Case {
        const char* name;
        ScriptedReply reply;
        // Empty: the transport's own words, whatever they are.
        std::string error;
    } cases[] = {
        {"junk", ScriptedReply::Garbage(3000), WebCacher::ERR_DECODE},
        {"empty", Picture(""), WebCacher::ERR_DECODE},
        {"truncated", Picture(Truncated(png, png.size() / 2)), WebCacher::ERR_DECODE},
        {"huge", Picture(HugeHeader()), WebCacher::ERR_DECODE},
        {"not-http", ScriptedReply::Raw("\x01\x02 no status line\r\n\r\n"), ""},
        {"cut", ScriptedReply::CutBody(png), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".png";
        Serve(name, "the script answers instead");
        server_.Script(FileRoute::PathOf(name), c.reply);
        int done = 0;
        net_->LoadWithIndicator(Url(name), [&] { ++done; });
        ASSERT_TRUE(Ended());
        runtime_.RunFrames(3);

        ASSERT_EQ(ErrorDialogs().size(), 1u);
        if (c.error.empty()) {
            EXPECT_NE(ErrorText(), "");
            EXPECT_NE(ErrorText(), "Request aborted");
        } else {
            EXPECT_EQ(ErrorText(), c.error);
        }
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(Payload());
        EXPECT_FALSE(Front().IsLoading(net_->CurrentRequest()->Key()));
        ExpectNothingShown();
        CloseDialogs();
    }
}

TEST_F(NetImageFailureTest, AnAddressThatIsNoWebAddressShowsTheInvalidAddressDialog) {
    for (const char* junk : {"not a url", "ftp://127.0.0.1/files/x.png", "http//missing-colon"}) {
        SCOPED_TRACE(junk);
        int done = 0;
        net_->LoadWithIndicator(junk, [&] { ++done; });
        ASSERT_TRUE(Ended());
        runtime_.RunFrames(3);
        EXPECT_EQ(ErrorText(), "Invalid url");
        EXPECT_EQ(done, 0);
        ExpectNothingShown();
        CloseDialogs();
    }
}

TEST_F(NetImageFailureTest, ANewerLoadAbortsTheOlderAtOnceWithoutADialogInEveryForm) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        const std::string index = std::to_string(&form - kForms);
        Serve("red-" + index + ".png", TestSupport::TinyPng(8, 4, 0xFF0000FFu), "max-age=600");
        Serve("green-" + index + ".png", TestSupport::TinyPng(8, 4, 0x00FF00FFu), "max-age=600");
        int firstDone = 0, secondDone = 0;
        form.load(*net_, Url("red-" + index + ".png"), [&] { ++firstDone; });
        form.load(*net_, Url("green-" + index + ".png"), [&] { ++secondDone; });
        // The abort ended the first load at once: the spinner is hidden while the second loads.
        EXPECT_FALSE(IndicatorShown());
        EXPECT_EQ(firstDone, form.endsOnFailure ? 1 : 0);
        ASSERT_TRUE(Pump([&] { return secondDone > 0; }));
        runtime_.RunFrames(5);

        EXPECT_EQ(firstDone, form.endsOnFailure ? 1 : 0);
        EXPECT_TRUE(ErrorDialogs().empty());
        auto shown = ShownBy(form);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->GetPixel(0, 0), (Engine::Color{0, 1, 0, 1}));
        EXPECT_EQ(Payload()->Tick(), 1);
    }
}

TEST_F(NetImageFailureTest, AStalledPictureKeepsTheSpinnerUntilANewerLoadTakesOver) {
    Serve("stall.png", TestSupport::TinyPng(4, 4), "max-age=600");
    server_.Script(FileRoute::PathOf("stall.png"), ScriptedReply::Stall());
    int stalledDone = 0, nextDone = 0;
    net_->LoadWithIndicator(Url("stall.png"), [&] { ++stalledDone; });
    ASSERT_TRUE(Pump([&] { return !Seen("stall.png").empty(); }));
    // The picture's own time-out is 30 s of real time; a fraction of a second is enough to see
    // that nothing ends early or shows anything.
    Pump([] { return false; }, 0.3);
    EXPECT_TRUE(IndicatorShown());
    EXPECT_TRUE(net_->CurrentRequest()->Loading());
    EXPECT_EQ(net_->CurrentRequest()->Timeout(), 30);
    EXPECT_TRUE(ErrorDialogs().empty());
    ExpectNothingShown();

    // The way out: a newer load aborts the stalled one without a dialog and shows its picture.
    const std::string stalledKey = net_->CurrentRequest()->Key();
    net_->LoadWithIndicator(Url("wide.png"), [&] { ++nextDone; });
    EXPECT_FALSE(Front().IsLoading(stalledKey));
    ASSERT_TRUE(Pump([&] { return nextDone > 0; }));
    runtime_.RunFrames(5);
    EXPECT_EQ(stalledDone, 0);
    EXPECT_TRUE(ErrorDialogs().empty());
    ASSERT_TRUE(raw_->texture());
    EXPECT_EQ(raw_->texture()->width(), 8);
}

TEST_F(NetImageFailureTest, APayloadThatIsNoTextureIsHeldButNotShown) {
    for (const Form& form : kForms) {
        SCOPED_TRACE(form.name);
        // The memory tier holds the same address's bytes from a load of another kind, and hands
        // them to the picture's load as they are.
        const std::string name = "bytes-" + std::to_string(&form - kForms) + ".png";
        Serve(name, "plain bytes", "max-age=600");
        auto bytes = LoadOnce<BytesRequest>(Url(name));
        ASSERT_TRUE(bytes && bytes->success);

        int done = 0;
        form.load(*net_, Url(name), [&] { ++done; });
        ASSERT_TRUE(Ended());
        auto held = Payload();
        ASSERT_TRUE(held);
        EXPECT_EQ(held.get(), bytes->data.get());
        EXPECT_EQ(held->Tick(), 1);
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(ErrorDialogs().empty());
        ExpectNothingShown();

        // The next load gives the reference back, even one that loads nothing.
        form.load(*net_, "", [&] { ++done; });
        EXPECT_EQ(held->Tick(), 0);
        EXPECT_EQ(done, 1);
    }
}

} // namespace
} // namespace NetImageTest
