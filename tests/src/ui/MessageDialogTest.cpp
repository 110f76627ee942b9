// The message dialogs built from their templates: each configuration's buttons, texts and close
// button, what each press runs and in which order, the server-error feedback report, the tip's
// timer, the waiting overlay's timeline and the lost-connection spinner.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestException.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/platform/OpenUrlManager.h"
#include "src/ui/ErrorDialog.h"
#include "src/ui/HintDialog.h"
#include "src/ui/NetErrorDialog.h"
#include "src/ui/WaitingDialog.h"
#include "src/ui/WeakTipDialog.h"
#include "tests/src/ui/SystemDialogFixture.h"

using Game::WebSocket::ServerErrorModel;
using Pelk::Network::ErrorInfo;

namespace {

// Runs the dialogs on simulated time: a test configures a dialog, shows it, lets the runtime run
// for a while and then presses a button or reads the view. An error dialog is unloaded after its
// dismissal, so a reference to it is good for one showing and has to be fetched again for the
// next.
class MessageDialogTest : public DialogTest::SystemDialogTest {
protected:
    // Fetches the dialog at the moment of the call, so a callback can also use it to reach the
    // dialog that is showing.
    ErrorDialog& Error() { return *DialogManager::GetDialog<ErrorDialog>(); }
};

// The flag decides whether the feedback button appears. The other three values come back in the
// "extra" part of the report.
ServerErrorModel ServerError(bool needFeedback) {
    ServerErrorModel model;
    model.ErrorCode = 77;
    model.Message = "Room is full";
    model.Reason = "capacity";
    model.NeedFeedback = needFeedback;
    return model;
}

// Each case configures a fresh dialog, shows it and compares visibility and texts. The left and
// right buttons share one flag because they appear together or not at all.
TEST_F(MessageDialogTest, EachConfigurationShowsItsButtonsTextsAndCloseButton) {
    struct Case {
        const char* name;
        std::function<void(ErrorDialog&)> configure;
        bool middle, leftRight, close;
        std::string description, middleLabel, leftLabel, rightLabel;
    };
    // Leaving out the address makes the HTTP error a one-button dialog, and giving one makes it a
    // two-button dialog.
    const auto info = [](std::optional<std::string> url) {
        return *ErrorInfo::Create(std::optional<std::string>("Try later"), 5, url);
    };
    const std::vector<Case> cases = {
        {"one button", [](ErrorDialog& d) { d.Init("Oops", {}, true); }, true, false, true, "Oops",
         "OK", "", ""},
        {"middle style", [](ErrorDialog& d) { d.SetMiddleButtonStyleInfo("Retry?", "Again", {}); },
         true, false, false, "Retry?", "Again", "", ""},
        {"middle style without label",
         [](ErrorDialog& d) { d.SetMiddleButtonStyleInfo("Retry?", std::nullopt, {}); }, true,
         false, false, "Retry?", "OK", "", ""},
        {"server error asking for feedback", [](ErrorDialog& d) { d.Init(ServerError(true), {}); },
         false, true, true, "Room is full", "", "Feedback", "OK"},
        {"server error without feedback", [](ErrorDialog& d) { d.Init(ServerError(false), {}); },
         true, false, false, "Room is full", "", "", ""},
        {"two server actions without feedback",
         [](ErrorDialog& d) { d.Init(std::optional<ServerErrorModel>(), {}, {}); }, false, true,
         false, "Server error!", "", "", ""},
        {"HTTP error with an address",
         [&](ErrorDialog& d) { d.Init(info("https://help.test"), {}, false); }, false, true, false,
         "Try later", "", "", ""},
        {"HTTP error without an address",
         [&](ErrorDialog& d) { d.Init(info(std::nullopt), {}, true); }, true, false, true,
         "Try later", "OK", "", ""},
        {"two labelled buttons",
         [](ErrorDialog& d) { d.Init("Sure?", "No", "Yes", {}, {}, false); }, false, true, false,
         "Sure?", "", "No", "Yes"},
        {"failed web request",
         [](ErrorDialog& d) {
             // The request is needed only to build the exception: its type leads to the network
             // text, where the runtime_error of the next case leads to the default text.
             auto request = Engine::WebRequest::Get("http://127.0.0.1:1/x");
             d.Init(std::make_exception_ptr(Engine::WebRequestException(*request)), {}, false);
         },
         true, false, false, English("error_network"), "OK", "", ""},
        {"any other error",
         [](ErrorDialog& d) {
             d.Init(std::make_exception_ptr(std::runtime_error("x")), {}, false);
         },
         true, false, false, English("error_default"), "OK", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorDialog& dialog = Error();
        c.configure(dialog);
        dialog.Show();
        runtime.RunFor(0.5);
        EXPECT_EQ(Shown(dialog.middleBtn), c.middle);
        EXPECT_EQ(Shown(dialog.leftBtn), c.leftRight);
        EXPECT_EQ(Shown(dialog.rightBtn), c.leftRight);
        EXPECT_EQ(Shown(dialog.closeButton), c.close);
        EXPECT_EQ(dialog.description->text(), c.description);
        // An empty label in a case means that the label isn't compared, not that the button has no
        // text.
        if (!c.middleLabel.empty()) {
            EXPECT_EQ(TextOf(*dialog.middleBtn), c.middleLabel);
        }
        if (!c.leftLabel.empty()) {
            EXPECT_EQ(TextOf(*dialog.leftBtn), c.leftLabel);
        }
        if (!c.rightLabel.empty()) {
            EXPECT_EQ(TextOf(*dialog.rightBtn), c.rightLabel);
        }
        // The dialog needs the following second to finish closing and be unloaded. Without it the
        // next case would get this instance, with its old configuration.
        dialog.Dismiss();
        runtime.RunFor(1.0);
        EXPECT_FALSE(DialogManager::IsDialogLoaded<ErrorDialog>()) << "each showing is fresh";
    }
}

// The callback records whether the dialog still counts as showing, which it would not if the
// dismissal had started first.
TEST_F(MessageDialogTest, AButtonRunsItsCallbackBeforeTheDismissalStarts) {
    std::vector<std::string> seen;
    ErrorDialog& dialog = Error();
    dialog.Init(
        "Oops", [&] { seen.push_back(Error().IsShowing() ? "callback while showing" : "late"); },
        false);
    dialog.Show();
    runtime.RunFor(0.5);
    Press(dialog.middleBtn);
    // No time has passed since the press, so the callback must have run within it.
    EXPECT_EQ(seen, std::vector<std::string>{"callback while showing"});
    EXPECT_EQ(haptics->Vibrations().size(), 1u) << "the press gives the click feedback";
    runtime.RunFor(1.0);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<ErrorDialog>());
}

// Three ways out are tried: feedback, confirm and close. Each must run the caller's action once,
// and just the first may send a report.
TEST_F(MessageDialogTest, ServerErrorFeedbackIsSentOnceAndEveryWayOutRunsTheCallerAction) {
    int closed = 0;
    ErrorDialog& dialog = Error();
    // Configured twice while showing: one press still sends one report.
    dialog.Init(ServerError(true), [&] { ++closed; });
    dialog.Show();
    // The second Init has to replace the button actions of the first. If it added to them, the
    // press would raise `closed` to 2 and send two reports.
    dialog.Init(ServerError(true), [&] { ++closed; });
    runtime.RunFor(0.5);
    Press(dialog.leftBtn);
    EXPECT_EQ(closed, 1);
    // The report goes to the test server and the tip follows later, so the test pumps until it
    // shows instead of running for a fixed time.
    ASSERT_TRUE(PumpUntil([&] { return DialogManager::IsDialogShowing<WeakTipDialog>(); }));
    EXPECT_EQ(DialogManager::GetDialog<WeakTipDialog>()->describeText->text(),
              English("feedback_succeed_hint"));
    const auto sent = server.Requests("/common/feedback");
    // The first request is read next, so a wrong count has to end the test here.
    ASSERT_EQ(sent.size(), 1u);
    const Engine::Json body = Engine::ParseJson(sent[0].body).value;
    EXPECT_EQ(body["content"], "Websocket Server Error");
    EXPECT_FALSE(body.contains("email"));
    // Compared as text, so the error code must be the number 77 and not a quoted string.
    EXPECT_EQ(body["extra"].dump(), R"({"err_code":77,"msg":"Room is full","reason":"capacity"})");
    EXPECT_EQ(body["client_id"].get<std::string>().size(), 32u);
    // Gives the first dialog time to be unloaded, so that the loop below starts with a fresh one.
    runtime.RunFor(1.0);

    for (const char* way : {"confirm", "close"}) {
        SCOPED_TRACE(way);
        closed = 0;
        ErrorDialog& again = Error();
        again.Init(ServerError(true), [&] { ++closed; });
        again.Show();
        runtime.RunFor(0.5);
        Press(std::string(way) == "close" ? again.closeButton : again.rightBtn);
        EXPECT_EQ(closed, 1);
        runtime.RunFor(1.0);
        EXPECT_FALSE(DialogManager::IsDialogLoaded<ErrorDialog>());
    }
    // The server keeps the requests of the whole test, so a count of 1 means that neither confirm
    // nor close added another.
    EXPECT_EQ(server.Requests("/common/feedback").size(), 1u) << "only the feedback button reports";
}

TEST_F(MessageDialogTest, HttpErrorWithAnAddressOpensItThenRunsTheCloseAction) {
    std::vector<std::string> opened;
    // Stands in for the system's opener, recording the address and reporting success, so no
    // browser starts.
    OpenUrlManager::SetSystemOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    int closed = 0;
    ErrorDialog& dialog = Error();
    dialog.Init(
        *ErrorInfo::Create(std::optional<std::string>("Update"), 9,
                           std::string("local://open_url?url=https%3A%2F%2Fstore.test%2Fapp")),
        [&] { ++closed; }, false);
    dialog.Show();
    runtime.RunFor(0.5);
    Press(dialog.leftBtn);
    // The opener captures a local of this test, so it is taken out before that local goes away.
    OpenUrlManager::SetSystemOpener(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.test/app"});
    EXPECT_EQ(closed, 1);
}

// Init takes table keys and not finished texts, so the view is compared with the English entries
// of those keys.
TEST_F(MessageDialogTest, HintDialogShowsItsKeysAndRunsTheChosenButton) {
    std::vector<std::string> pressed;
    HintDialog& two = *DialogManager::GetDialog<HintDialog>();
    two.Init(
        "leave_feedback_dialog_hint", "close_btn", "sure_btn", [&] { pressed.push_back("left"); },
        [&] { pressed.push_back("right"); });
    two.Show();
    runtime.RunFor(0.5);
    EXPECT_EQ(two.description->text(), English("leave_feedback_dialog_hint"));
    EXPECT_EQ(two.leftBtnText->text(), English("close_btn"));
    EXPECT_EQ(two.rightBtnText->text(), English("sure_btn"));
    EXPECT_TRUE(Shown(two.rightBtn));
    Press(two.rightBtn);
    runtime.RunFor(1.0);
    // The list holds one entry, so the left action did not run along with the right one.
    EXPECT_EQ(pressed, std::vector<std::string>{"right"});

    // The form with one button uses the left button and hides the right one, which the two-button
    // form had shown.
    HintDialog& one = *DialogManager::GetDialog<HintDialog>();
    one.Init("error_network", "retry_btn", [&] { pressed.push_back("only"); });
    one.Show();
    runtime.RunFor(0.5);
    EXPECT_TRUE(Shown(one.leftBtn));
    EXPECT_FALSE(Shown(one.rightBtn));
    EXPECT_EQ(one.leftBtnText->text(), English("retry_btn"));
    Press(one.leftBtn);
    EXPECT_EQ(pressed, (std::vector<std::string>{"right", "only"}));
}

// The second show comes at 1.5 s and moves the closing from 2.5 s to 4.0 s. The tip is therefore
// still open at 3.8 s and closed at 4.2 s.
TEST_F(MessageDialogTest, TipTakesTheLastTextAndClosesTwoAndAHalfSecondsAfterTheLastShow) {
    int closes = 0;
    WeakTipDialog& tip = *DialogManager::GetDialog<WeakTipDialog>();
    tip.SetDescribeText("first").SetCloseHandler([&] { ++closes; }).Show();
    runtime.RunFor(1.5);
    // This show sets no close handler, so the one from the first show stays in place and is
    // counted once at the end.
    tip.SetDescribe("feedback_succeed_hint").Show();
    EXPECT_EQ(tip.describeText->text(), English("feedback_succeed_hint"));
    runtime.RunFor(2.3);
    EXPECT_TRUE(tip.IsShowing()) << "closed 2.5 s after the first show, not the last";
    EXPECT_EQ(closes, 0);
    runtime.RunFor(0.4);
    EXPECT_FALSE(tip.IsShowing());
    EXPECT_EQ(closes, 1);
    // Reused, with its handler gone.
    tip.SetDescribeText("again").Show();
    // The handler went with the previous closing, so this one leaves the count at 1.
    runtime.RunFor(3.0);
    EXPECT_EQ(closes, 1);
    // Unlike the error dialog, the tip stays loaded after it closes, which is why the same
    // reference could be used again.
    EXPECT_TRUE(DialogManager::IsDialogLoaded<WeakTipDialog>());
}

// With the default settings the mask stays clear for 1 s and then darkens over the next second to
// an alpha of 0.5. At 1.5 s it is halfway, at 0.25, and at 2.5 s it has its full value.
TEST_F(MessageDialogTest, WaitingMaskDarkensOnlyAfterItsDelayAndStartsClearEachTime) {
    WaitingDialog& waiting = *DialogManager::GetDialog<WaitingDialog>();
    waiting.Show();
    runtime.RunFor(0.05);
    EXPECT_TRUE(waiting.loadingObj->activeSelf()) << "the spinner shows at once";
    runtime.RunFor(0.45);
    EXPECT_FLOAT_EQ(waiting.mask->color().a, 0.0f);
    waiting.Dismiss();
    runtime.RunFor(2.0);
    waiting.Show();
    runtime.RunFor(0.02);
    // The first showing ended before the mask began to darken. This one must start clear again and
    // count its delay from its own Show.
    EXPECT_FLOAT_EQ(waiting.mask->color().a, 0.0f);
    runtime.RunFor(1.48);
    EXPECT_NEAR(waiting.mask->color().a, 0.25f, 0.03f);
    runtime.RunFor(1.0);
    EXPECT_NEAR(waiting.mask->color().a, 0.5f, 0.01f);

    waiting.Dismiss();
    // The first argument is the mask's delay and the second the spinner's, so at 0.2 s the spinner
    // is still hidden. Init comes after Dismiss because Dismiss puts both delays back to their
    // defaults, as the last two checks show.
    waiting.Init(0, 0.5f).Show();
    runtime.RunFor(0.2);
    EXPECT_FALSE(waiting.loadingObj->activeSelf());
    waiting.Dismiss();
    EXPECT_FLOAT_EQ(waiting.maskAppearDelayTime, 1.0f);
    EXPECT_FLOAT_EQ(waiting.loadingIconDelayTime, 0.0f);
}

// RefreshView(false) shows the connecting state with the spinner, and RefreshView(true) shows the
// failed state with the reconnect button.
TEST_F(MessageDialogTest, LostConnectionSpinnerTurnsUntilDismissedAndReconnectStartsAConnect) {
    NetErrorDialog& dialog = *DialogManager::GetDialog<NetErrorDialog>();
    dialog.Show();
    dialog.RefreshView(false);
    EXPECT_EQ(dialog.description->text(), English("network_connection"));
    EXPECT_FALSE(Shown(dialog.reconnectBtn));
    runtime.RunFor(0.5);
    EXPECT_NEAR(dialog.loadingIcon->transform().localRotationZ(), -182.5f, 3.0f);
    runtime.RunFor(1.0);
    // After 1.5 s the icon has made one and a half turns but reads the same angle as at 0.5 s,
    // because each turn starts again from the beginning instead of adding up.
    EXPECT_NEAR(dialog.loadingIcon->transform().localRotationZ(), -182.5f, 3.0f)
        << "a new turn every second";

    dialog.RefreshView(true);
    EXPECT_EQ(dialog.description->text(), English("error_network"));
    EXPECT_FALSE(dialog.loadingIcon->gameObject().activeSelf());
    Press(dialog.reconnectBtn);
    // Blocks until the server has seen one WebSocket upgrade, for at most two seconds, since the
    // connection is made outside the simulated time.
    EXPECT_TRUE(server.sockets().WaitForUpgrades(1, std::chrono::seconds(2)))
        << "the button connects the socket";
    // The press also returns the dialog to the connecting state, with the button hidden, so it
    // can't be pressed again during the attempt.
    EXPECT_TRUE(dialog.loadingIcon->gameObject().activeSelf());
    EXPECT_FALSE(Shown(dialog.reconnectBtn));
}

} // namespace
