/*
 * Checks how replies and failures are represented, without a server. HTTPResponse::Parse turns
 * JSON text into an envelope with typed data, ErrorInfo carries a failure's message, code and
 * address, and Response combines optional data with an optional ErrorInfo to decide whether a call
 * failed. The localizer and the crash reporter are static hooks, so the tests that install one put
 * an empty one back before they end.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/net/ErrorInfo.h"
#include "src/net/HTTPResponse.h"
#include "src/net/Response.h"

using Pelk::Network::ErrorInfo;
using Pelk::Network::HTTPResponse;
using Pelk::Network::Response;

namespace {

struct Payload {
    int count = 0;
    std::string name;
};
// Ties the members to their JSON names, which lets Parse fill Data with a Payload.
POMVEX_JSON_FIELDS(Payload, (count, "count"), (name, "name"))

TEST(ErrorInfoTest, FactoriesTakeTheMessageOrTheDefaultTextAndKeepCodeAndAddress) {
    // The wrapper marks looked-up text: a default message shows as "L(error_default)", while a
    // message passed in stays bare.
    ErrorInfo::SetLocalizer([](std::string_view key) { return "L(" + std::string(key) + ")"; });
    const auto fromText = ErrorInfo::Create(std::optional<std::string>("Server busy"), 42,
                                            std::string("https://x.test/help"));
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->ErrorMsg, "Server busy");
    EXPECT_STREQ(fromText->what(), "Server busy");
    EXPECT_EQ(fromText->ErrorCode, 42);
    EXPECT_EQ(fromText->OpenURL, "https://x.test/help");
    EXPECT_TRUE(fromText->BaseException());

    // No text, empty text and a null exception all mean that there is no error, so callers must
    // test the result before using it.
    EXPECT_FALSE(ErrorInfo::Create(std::optional<std::string>("")));
    EXPECT_FALSE(ErrorInfo::Create(std::optional<std::string>()));
    EXPECT_FALSE(ErrorInfo::Create(std::exception_ptr()));

    // An exception with an empty message is still an error, so it gets the default text.
    const auto silent = ErrorInfo::Create(std::make_exception_ptr(std::runtime_error("")));
    EXPECT_EQ(silent->ErrorMsg, "L(error_default)");
    EXPECT_EQ(silent->ErrorCode, std::nullopt);
    ErrorInfo::SetLocalizer({});
}

TEST(ErrorInfoTest, FixedInstancesAreOutcomesThatTheErrorFunnelDrops) {
    std::vector<std::exception_ptr> reports;
    // The reporter holds a reference to the local reports, so it must be removed before this test
    // returns.
    Pelk::Global::ExceptionHelper::SetCrashReporter(
        [&](std::exception_ptr e) { reports.push_back(e); });
    const ErrorInfo& none = ErrorInfo::NoResponseErrorInfo();
    const ErrorInfo& cancelled = ErrorInfo::CancelResponseErrorInfo();
    EXPECT_TRUE(none.WrapsNoResponseOrCancel());
    EXPECT_TRUE(cancelled.WrapsNoResponseOrCancel());
    // Exception pointers compare equal only for the same exception object. The markers are
    // recognised by that identity, which a copied ErrorInfo keeps.
    EXPECT_EQ(none.BaseException(), ErrorInfo::NoResponseException());
    // A copy still wraps the same marker.
    ErrorInfo copy = cancelled;
    EXPECT_TRUE(copy.WrapsNoResponseOrCancel());
    Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(copy));
    EXPECT_TRUE(reports.empty());

    // A message of the same type made anew is a fault like any other.
    const auto other =
        ErrorInfo::Create(std::make_exception_ptr(ErrorInfo::NoResponseExceptionModel("lost")));
    // The type matches but the object is new, so it is no marker.
    EXPECT_FALSE(other->WrapsNoResponseOrCancel());
    Pelk::Global::ExceptionHelper::Handle(std::make_exception_ptr(*other));
    // One report in total: the copied marker handled earlier added none.
    EXPECT_EQ(reports.size(), 1u);
    Pelk::Global::ExceptionHelper::SetCrashReporter({});
}

TEST(HTTPResponseTest, EnvelopeReadsEveryMemberAndTellsMissingFromZero) {
    auto full = HTTPResponse<Payload>::Parse(
        R"({"status":1,"data":{"count":3,"name":"n"},"message":"m","err_code":0,"open_url":"u"})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Status, 1);
    EXPECT_EQ(full->Data->count, 3);
    EXPECT_EQ(full->ErrorMsg, "m");
    // A code of 0 is present but is no error; a missing code reads as nullopt.
    EXPECT_EQ(full->ErrorCode, 0);
    EXPECT_FALSE(full->HasError());
    EXPECT_EQ(full->OpenURL, "u");

    auto bare = HTTPResponse<Payload>::Parse(R"({"status":0})");
    EXPECT_FALSE(bare->Data);
    EXPECT_EQ(bare->ErrorCode, std::nullopt);
    EXPECT_TRUE(HTTPResponse<Payload>::Parse(R"({"err_code":19})")->HasError());

    // An empty body and a JSON null give no envelope, without throwing; unreadable text throws.
    EXPECT_EQ(HTTPResponse<Payload>::Parse(""), std::nullopt);
    EXPECT_EQ(HTTPResponse<Payload>::Parse("null"), std::nullopt);
    auto json = HTTPResponse<Engine::Json>::Parse(R"({"data":{"a":[1,2]}})");
    EXPECT_EQ(json->Data->dump(), R"({"a":[1,2]})");
}

TEST(HTTPResponseTest, UnreadableRepliesAreFaults) {
    // In order: no JSON, an array at the top, text for a number, a wrong type inside data, a code
    // beyond 32 bits (the limit is 2147483647), a number for text, and a body cut short.
    for (const char* body :
         {"<html>", "[1,2]", "{\"status\":\"1\"}", "{\"data\":{\"count\":\"x\"}}",
          "{\"err_code\":99999999999}", "{\"message\":5}", "{\"status\":1"}) {
        SCOPED_TRACE(body);
        EXPECT_THROW(HTTPResponse<Payload>::Parse(body), std::runtime_error);
    }
}

TEST(ResponseTest, HasErrorNeedsACodeOrMissingData) {
    struct Case {
        const char* name;
        std::optional<int> data;
        std::optional<ErrorInfo> error;
        bool hasError;
    };
    // The message is the same throughout, so only the code varies between cases.
    const auto text = [](std::optional<int32_t> code) {
        return ErrorInfo::Create(std::optional<std::string>("t"), code);
    };
    // With data present, only a nonzero code makes an error: 19 does, 0 or text alone does not.
    // Without data it is an error even when no ErrorInfo is given.
    const std::vector<Case> cases = {
        {"data, no error", 1, std::nullopt, false},
        {"data, text without code", 1, text(std::nullopt), false},
        {"data, code 0", 1, text(0), false},
        {"data, code 19", 1, text(19), true},
        {"no data, no error", std::nullopt, std::nullopt, true},
        {"no data, text", std::nullopt, text(std::nullopt), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Response<int>(c.data, c.error).HasError(), c.hasError);
    }
}

} // namespace
