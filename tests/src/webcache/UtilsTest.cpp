/*
 * Pins down the cache's helper functions and its timer: expiry times, error tests, time
 * conversion, hashes, float decoding, picture loading and paths. The fixture holds the cache's
 * wall clock at a fixed instant, so expected expiry times are plain constants. Table tests hand
 * header text or status values straight to a helper, while the request tests send a real request,
 * pump frames until it is done and only then pass it on. Tests run in UTC, where cache time equals
 * Unix time, except for the London one, which shows the two drifting apart.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture.h"
#include "src/webcache/Timer.h"
#include "src/webcache/Utils.h"
#include "tests/src/webcache/WebCacheFixture.h"
#include "tests/support/NetworkPump.h"

using namespace Brask::Tools::UWebCache;
using namespace WebCacheTest;

namespace {

// Narrowing is lossless here: 1,798,372,800 lies below INT32_MAX (2,147,483,647), and adding the
// 86,400,000 seconds of a thousand days still fits.
constexpr std::int32_t kNow = static_cast<std::int32_t>(kNowUnix);
constexpr std::int32_t kThousandDays = 1000 * 86400;
// Sun, 06 Nov 1994 08:49:37 GMT
constexpr std::int32_t k1994 = 784111777;

class UtilsTest : public WebCacheTestBase {};

// Both header fields hold raw header text, with an empty string for a header that was not sent.
// The expected value is in cache time, seconds in 32 bits.
struct ExpiryCase {
    const char* name;
    const char* cacheControl;
    const char* expires;
    std::int32_t expected;
};

// The rows fix the order of the rules. Exactly one readable max-age wins, even over Expires; two
// of them cancel each other, and 4294967296 (2 to the 32nd) does not count as one. Expires comes
// next, and text that is not a date gives INT32_MIN, so the entry is already expired instead of
// getting the thousand-day default. A max-age of 2147483647 is readable, but its sum with the
// current time overflows and is held at INT32_MAX.
TEST_F(UtilsTest, ExpiryFollowsOneMaxAgeThenExpiresThenAThousandDays) {
    const ExpiryCase cases[] = {
        {"one max-age", "public, max-age=60", "", kNow + 60},
        {"max-age zero", "max-age=0", "", kNow},
        {"max-age wins over Expires", "max-age=60", "Sun, 06 Nov 1994 08:49:37 GMT", kNow + 60},
        {"two max-ages, no Expires", "max-age=60, max-age=120", "", kNow + kThousandDays},
        {"two max-ages fall to Expires", "max-age=60, max-age=120", "Sun, 06 Nov 1994 08:49:37 GMT",
         k1994},
        {"max-age beyond 32 bits", "max-age=4294967296", "", kNow + kThousandDays},
        {"max-age sum clamps", "max-age=2147483647", "", INT32_MAX},
        {"s-maxage is no max-age", "s-maxage=60", "", kNow + kThousandDays},
        {"other directives only", "no-cache, no-store", "", kNow + kThousandDays},
        {"garbage directive", "\x01\xff max-age=abc;;", "", kNow + kThousandDays},
        {"IMF-fixdate", "", "Sun, 06 Nov 1994 08:49:37 GMT", k1994},
        {"RFC 850 date", "", "Sunday, 06-Nov-94 08:49:37 GMT", k1994},
        {"asctime date", "", "Sun Nov  6 08:49:37 1994", k1994},
        {"ISO date in UTC", "", "1994-11-06T08:49:37Z", k1994},
        {"unparsable Expires is the far past", "", "not a date", INT32_MIN},
        {"Expires of zero is the far past", "", "0", INT32_MIN},
        {"no caching header", "", "", kNow + kThousandDays},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::GetExpires(c.cacheControl, c.expires, CacheClock::Now()), c.expected)
            << c.name;
    }
}

TEST_F(UtilsTest, MetadataOfAFetchedFileLastsAThousandDaysWithoutCachingHeaders) {
    WriteFile("body.txt", "hello");
    auto request = Engine::WebRequest::Get("file://" + (folder_ / "body.txt").string());
    request->SetFileRoot(folder_);
    request->Send();
    ASSERT_TRUE(TestSupport::PumpUntil(runtime_, [&] { return request->isDone(); }));
    EXPECT_FALSE(Utils::CheckError(*request));
    auto info = Utils::GetCacheInfo(*request);
    EXPECT_EQ(info->expires, kNow + kThousandDays);
    EXPECT_EQ(info->etag, "");
    // The response may or may not carry Last-Modified, so the check accepts either, with a missing
    // header stored as an empty string.
    EXPECT_EQ(info->lastmodified, request->GetResponseHeader("Last-Modified").value_or(""));
    EXPECT_FALSE(info->locked);
}

struct ErrorCase {
    long code;
    const char* error;
    bool networkFailure;
    bool expected;
};

// A network failure or a non-empty error text fails whatever the status, even 200 or 304. With
// neither, 0, 200, 304 and 399 pass, but 201, 204 and 206 count as errors although they are 2xx
// codes.
TEST_F(UtilsTest, ErrorTestGoesByNetworkFailureThenStatus) {
    const ErrorCase cases[] = {
        {304, "", false, false},
        {200, "", false, false},
        {0, "", false, false},
        {399, "", false, false},
        {200, "read failed", false, true},
        {304, "bad", false, true},
        {201, "", false, true},
        {204, "", false, true},
        {206, "", false, true},
        {404, "HTTP/1.1 404", false, true},
        {500, "", false, true},
        {200, "", true, true},
        {0, "", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::CheckError(c.code, c.error, c.networkFailure), c.expected)
            << c.code << " '" << c.error << "' " << c.networkFailure;
    }
}

TEST_F(UtilsTest, RefusedConnectionAndMissingFileAreErrors) {
    auto refused = Engine::WebRequest::Get("http://127.0.0.1:1/x");
    auto missing = Engine::WebRequest::Get("file://" + (folder_ / "absent").string());
    missing->SetFileRoot(folder_);
    refused->Send();
    missing->Send();
    // One wait covers both requests, since they were sent together and CheckError is only
    // meaningful once each has finished.
    ASSERT_TRUE(
        TestSupport::PumpUntil(runtime_, [&] { return refused->isDone() && missing->isDone(); }));
    EXPECT_TRUE(Utils::CheckError(*refused));
    EXPECT_TRUE(Utils::CheckError(*missing));
}

TEST_F(UtilsTest, CacheTimeRoundTripsAndClampsToThirtyTwoBits) {
    EXPECT_EQ(Utils::NowCacheTime(), kNow);
    EXPECT_EQ(Utils::ConvertDateTimeInt(Utils::ConvertIntDatetime(123456.75)), 123456);
    // Fractions are cut towards zero: -10.5 gives -10, where rounding down would give -11.
    EXPECT_EQ(Utils::ConvertDateTimeInt(Utils::ConvertIntDatetime(-10.5)), -10);
    EXPECT_EQ(Utils::ConvertDateTimeInt(Utils::ConvertIntDatetime(1e11)), INT32_MAX);
    EXPECT_EQ(Utils::ConvertDateTimeInt(Utils::ConvertIntDatetime(-1e11)), INT32_MIN);
}

class UtilsLondonTest : public WebCacheTestBase {
protected:
    UtilsLondonTest() : WebCacheTestBase("Europe/London") {}
};

// London kept summer time all through 1970, so its epoch reads 01:00 and a winter date counts one
// hour less than Unix time; a summer date counts the same.
TEST_F(UtilsLondonTest, CacheTimeCountsFromTheEpochInLocalTime) {
    // The fixed instant is in December, when London is on GMT, so the hour is missing here as
    // well.
    EXPECT_EQ(Utils::NowCacheTime(), kNow - 3600);
    EXPECT_EQ(Utils::GetExpires("", "Sun, 06 Nov 1994 08:49:37 GMT", CacheClock::Now()),
              k1994 - 3600);
    // 770892577 is the plain Unix time of that date: in June the summer hour cancels the one in
    // the epoch.
    EXPECT_EQ(Utils::GetExpires("", "Mon, 06 Jun 1994 08:49:37 GMT", CacheClock::Now()), 770892577);
}

TEST_F(UtilsTest, TimerCountsWallClockSecondsFromItsStart) {
    Timer timer;
    Advance(2.5s);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 2.5);
    // Starting again discards the 2.5 seconds already counted; otherwise the next reading would be
    // 3.5.
    timer.Start();
    Advance(1s);
    EXPECT_DOUBLE_EQ(timer.Elapsed(), 1.0);
}

TEST_F(UtilsTest, HashesOfTextsAndFiles) {
    // Text is trimmed of surrounding whitespace before hashing, so blanks alone hash like the
    // empty string. These digests are upper case and keep their leading zeros, unlike the file
    // hash below, so the two forms cannot be compared with each other.
    const std::pair<const char*, const char*> texts[] = {
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {" \t abc\r\n", "900150983CD24FB0D6963F7D28E17F72"},
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"   ", "D41D8CD98F00B204E9800998ECF8427E"},
    };
    for (const auto& [text, md5] : texts) EXPECT_EQ(Utils::StringMD5(text), md5) << text;

    // The digest byte 0x01 is written as "1", so the hash is one character short.
    EXPECT_EQ(Utils::GetFileHash(WriteFile("abc", "abc").string()),
              "90150983cd24fb0d6963f7d28e17f72");
    // A missing file gives an empty hash and a message on standard output that names the path,
    // hence the capture around the call.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Utils::GetFileHash((folder_ / "absent").string()), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("absent"), std::string::npos);
}

TEST_F(UtilsTest, ByteToFloatReadsBigEndianAndReversesTheCallersBytes) {
    std::vector<std::uint8_t> bytes = {0x3F, 0x80, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(Utils::ConvertByteToFloat(bytes), (std::vector<float>{1.0f, -2.0f}));
    // Each group of four is reversed in place, so a second call on the same buffer would read
    // different numbers. The ninth byte fills no group and is neither converted nor moved.
    EXPECT_EQ(bytes,
              (std::vector<std::uint8_t>{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0xFF}));
    std::vector<std::uint8_t> short_ = {1, 2, 3};
    EXPECT_TRUE(Utils::ConvertByteToFloat(short_).empty());
}

TEST_F(UtilsTest, PngFromDiskIsNullWhenMissingAndDecodedWhenPresent) {
    EXPECT_EQ(Utils::LoadPNGFromDisk((folder_ / "absent.png").string()), nullptr);
    auto texture =
        Utils::LoadPNGFromDisk(std::string(POMVEX_SOURCE_DIR) + "/data/art/board/Dropper.png");
    // Stops the test here on null, because the next line dereferences the texture.
    ASSERT_NE(texture, nullptr);
    EXPECT_GT(texture->width(), 0);
    EXPECT_EQ(Utils::LoadPNGFromDisk(WriteFile("junk.png", "not an image").string()), nullptr);
}

TEST_F(UtilsTest, PathsEndInTheirSeparators) {
    Engine::Application::SetPersistentDataPath(folder_.string());
    EXPECT_EQ(Utils::GetDataPath(), folder_.string() + "/");
    // Put back by hand, as this fixture's TearDown does not reset the path and the temporary
    // folder is about to be deleted.
    Engine::Application::SetPersistentDataPath("");
    const std::string assets = Utils::StreamAssetsPath();
    EXPECT_TRUE(assets.ends_with("/StreamingAssets/")) << assets;
    EXPECT_EQ(Utils::WWWStreamAssetsPath(), "file://" + assets);
    EXPECT_FALSE(Utils::CheckUrl(""));
    EXPECT_TRUE(Utils::CheckUrl("x"));
}

} // namespace
