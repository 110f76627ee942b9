/*
 * Feeds errors of several kinds to an error funnel and checks which of them reach the crash
 * reporter. Each table row gets its own recorder, which installs itself as the reporter when built
 * and removes itself when destroyed, so reports do not carry over between rows. The web request
 * predicate and the reporter are static hooks, so a test that sets one clears it before it ends.
 */
#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/Exceptions.h"
#include "src/foundation/AggregateException.h"
#include "src/foundation/ExceptionHelper.h"
#include "src/foundation/WrappedError.h"
#include "tests/src/foundation/FoundationFixture.h"

namespace {

using Pelk::Global::AggregateException;
using Pelk::Global::ExceptionHelper;

// The network layer's request error as the funnel sees it.
class RequestError : public std::runtime_error, public Pelk::Global::WrappedError {
public:
    RequestError(std::exception_ptr inner, bool replyMarker)
        : std::runtime_error("request error"), inner_(inner), replyMarker_(replyMarker) {}
    std::exception_ptr BaseException() const override { return inner_; }
    bool WrapsNoResponseOrCancel() const override { return replyMarker_; }

private:
    std::exception_ptr inner_;
    bool replyMarker_;
};

class WebRequestFailure : public std::runtime_error {
public:
    WebRequestFailure() : std::runtime_error("HTTP/1.1 503") {}
};

// Builds an exception_ptr without a throw at the call site, which lets the table nest wrapped
// errors and aggregates inside one expression.
template <class E, class... Args> std::exception_ptr Make(Args&&... args) {
    return std::make_exception_ptr(E(std::forward<Args>(args)...));
}

TEST(ExceptionHelperTest, DropsOutcomesAndReportsFaults) {
    // The type behind an exception_ptr can be examined by rethrowing it. The catch-all is needed
    // because the table also holds an int, 42, which would otherwise escape from the predicate.
    ExceptionHelper::SetFailedWebRequestTest([](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const WebRequestFailure&) {
            return true;
        } catch (...) {
            return false;
        }
    });
    // The same fault is used bare, inside a request error and inside an aggregate. The first and
    // last report "plain fault", while the request error reports its own text, "request error".
    const auto plain = Make<std::runtime_error>("plain fault");
    struct Case {
        const char* what;
        std::exception_ptr error;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"no error", nullptr, {}},
        {"a plain error is reported as itself", plain, {"plain fault"}},
        {"an error that is no std::exception",
         std::make_exception_ptr(42),
         {"(not a std::exception)"}},
        {"the no-response or cancel reply",
         Make<RequestError>(Make<std::runtime_error>(""), true),
         {}},
        {"a request error around a fault is reported as the request error",
         Make<RequestError>(plain, false),
         {"request error"}},
        {"a request error around a time-out",
         Make<RequestError>(Make<Engine::TimeoutException>(), false),
         {}},
        {"a request error without an inner error",
         Make<RequestError>(nullptr, false),
         {"request error"}},
        {"a time-out", Make<Engine::TimeoutException>(), {}},
        {"a cancellation", Make<Engine::OperationCanceledException>(), {}},
        {"a failed web request", Make<WebRequestFailure>(), {}},
        {"an aggregate of a time-out and a fault reports the fault once",
         Make<AggregateException>(std::vector{Make<Engine::TimeoutException>(), plain}),
         {"plain fault"}},
        {"nested aggregates",
         Make<AggregateException>(
             std::vector{Make<AggregateException>(std::vector{Make<std::logic_error>("inner")}),
                         Make<Engine::OperationCanceledException>()}),
         {"inner"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // It has to live inside the loop: its destructor unhooks it before the next row, whereas
        // one recorder for the whole loop would add up the messages of earlier rows.
        FoundationTest::ReportRecorder recorder;
        ExceptionHelper::Handle(c.error, ExceptionHelper::UploadMode::UPLOAD);
        EXPECT_EQ(recorder.Messages(), c.reported);
    }
    ExceptionHelper::SetFailedWebRequestTest({});
}

TEST(ExceptionHelperTest, NeverRaisesEvenWhenTheReporterFails) {
    // The reporter itself throws here, and the error must still not leave Handle. The second call
    // below covers the opposite state, with an empty function as the reporter.
    ExceptionHelper::SetCrashReporter(
        [](std::exception_ptr) { throw std::runtime_error("sink broken"); });
    EXPECT_NO_THROW(ExceptionHelper::Handle(Make<std::runtime_error>("x")));
    ExceptionHelper::SetCrashReporter({});
    EXPECT_NO_THROW(ExceptionHelper::Handle(Make<std::runtime_error>("nobody listens")));
}

} // namespace
