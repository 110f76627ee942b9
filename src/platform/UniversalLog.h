#pragma once
// UniversalLog: the user-behaviour logger (events of the category "user_behavior" for the app's life,
// dialogs, buttons and feedback). Until the analytics facade and the server log exist, this is only
// its declaration: every call is accepted and records nowhere. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "src/platform/Tracker.h"

class UniversalLog {
public:
    // Extra fields of a behaviour event, as the analytics facade takes them.
    using Extra = Tracker::Extras;

    static constexpr const char* USER_BEHAVIOR = "user_behavior";
    static constexpr const char* DIALOG = "dialog";
    static constexpr const char* BUTTON = "button";

    enum class Event : std::int32_t {
        APP = 0,
        Dialog = 1,
        Feedback = 2,
        IAPInit = 3,
        Purchase = 4,
        Restore = 5,
        Stage = 6,
        Daily = 7
    };
    enum class Label : std::int32_t {
        Enter = 0,
        Quit = 1,
        SplashDestroy = 2,
        Background = 3,
        Foreground = 4,
        Display = 5,
        Dismiss = 6,
        ClickButton = 7,
        Send = 8,
        Purchase = 9,
        Failed = 10,
        Success = 11,
        LocalSuccess = 12,
        ServerSuccess = 13,
        Restore = 14,
        Pass = 15,
        GiveUp = 16,
        SaveAndQuit = 17,
        Over = 18,
    };

    static void SendLog(Event /*event*/, Label /*label*/,
                        const std::optional<Extra>& /*extra*/ = std::nullopt) {}
    // The feedback the player sent: event Feedback, label Send, extras {"content": content}.
    static void SendLogFeedback(const std::string& content) {
        SendLog(Event::Feedback, Label::Send, Extra{{"content", content}});
    }
    // Sets "dialog" = dialogName in the extras, then logs the event Dialog with the label.
    static void SendLogDialog(Label label, const std::string& dialogName,
                              std::optional<Extra> extra = std::nullopt) {
        Extra fields = extra ? std::move(*extra) : Extra{};
        fields[DIALOG] = dialogName;
        SendLog(Event::Dialog, label, fields);
    }
};
