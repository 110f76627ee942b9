#pragma once
// UniversalLog: the user-behaviour logger on top of the analytics facade. Every event is of the category
// "user_behavior": the server-log event is "user_behavior_" + the event's description, with the label's
// description as label. SetUp makes the scene object of the app logger (AppLogger), which logs the
// app's start, quit and background transitions. Static; main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "src/foundation/EnumMember.h"
#include "src/platform/Tracker.h"

class UniversalLog {
public:
    // Extras of a behaviour event: a JSON object in insertion order; null means none.
    using Extra = Tracker::Extras;

    static constexpr const char* USER_BEHAVIOR = "user_behavior";
    static constexpr const char* DIALOG = "dialog";
    static constexpr const char* BUTTON = "button";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* STAGE_ID = "stage_id";
    static constexpr const char* CONTINUE = "continue";
    static constexpr const char* CONTENT = "content";
    static constexpr const char* SKU_TYPE = "sku_type";
    static constexpr const char* REFER = "refer";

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
    friend constexpr auto EnumMembers(Event) {
        using M = Pelk::Utility::EnumMember<Event>;
        return std::array{M{Event::APP, "APP", "app"},
                          M{Event::Dialog, "Dialog", "dialog"},
                          M{Event::Feedback, "Feedback", "feedback"},
                          M{Event::IAPInit, "IAPInit", "iap_init"},
                          M{Event::Purchase, "Purchase", "purchase"},
                          M{Event::Restore, "Restore", "restore"},
                          M{Event::Stage, "Stage", "stage"},
                          M{Event::Daily, "Daily", "daily"}};
    }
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
    friend constexpr auto EnumMembers(Label) {
        using M = Pelk::Utility::EnumMember<Label>;
        return std::array{M{Label::Enter, "Enter", "enter"},
                          M{Label::Quit, "Quit", "quit"},
                          M{Label::SplashDestroy, "SplashDestroy", "splash_destroy"},
                          M{Label::Background, "Background", "background"},
                          M{Label::Foreground, "Foreground", "foreground"},
                          M{Label::Display, "Display", "display"},
                          M{Label::Dismiss, "Dismiss", "dismiss"},
                          M{Label::ClickButton, "ClickButton", "click_button"},
                          M{Label::Send, "Send", "send"},
                          M{Label::Purchase, "Purchase", "purchase"},
                          M{Label::Failed, "Failed", "failed"},
                          M{Label::Success, "Success", "success"},
                          M{Label::LocalSuccess, "LocalSuccess", "local_success"},
                          M{Label::ServerSuccess, "ServerSuccess", "server_success"},
                          M{Label::Restore, "Restore", "restore"},
                          M{Label::Pass, "Pass", "pass"},
                          M{Label::GiveUp, "GiveUp", "give_up"},
                          M{Label::SaveAndQuit, "SaveAndQuit", "save_and_quit"},
                          M{Label::Over, "Over", "over"}};
    }

    // A new scene object "UniversalLog.AppLogger" with an AppLogger, kept across scene loads; each call
    // makes one more.
    static void SetUp();

    static void SendLog(Event event, Label label, Extra extra = nullptr);
    static void SendLogApp(Label label, Extra extra = nullptr);
    static void SendLogButton(Extra extra = nullptr);
    // Sets "dialog" = dialogName in the extras, then logs the event Dialog with the label.
    static void SendLogDialog(Label label, const std::string& dialogName, Extra extra = nullptr);
    // The feedback the player sent: event Feedback, label Send, extras {"content": content}.
    static void SendLogFeedback(const std::string& content);
    static void SendLogStageEnter(int32_t level, const std::string& id, bool continue_,
                                  Extra extra = nullptr);
    static void SendLogStage(Label label, int32_t level, const std::string& id,
                             Extra extra = nullptr);
    static void SendLogPurchase(Label label, const std::string& sku_type,
                                const std::optional<std::string>& refer, Extra extra = nullptr);
    static void SendLogRestore(Label label, Extra extra = nullptr);
    static void SendLogIAPInit(Label label, Extra extra = nullptr);
};
