#pragma once
// ButtonExtension::ClickWithLog: wires a button so that every press is first written to the
// user-behaviour log ("dialog" / "click_button" with the extras "dialog" and "button"), then runs the
// action. At its first press the button is renamed "<dialog>___<own name>", where <dialog> is the name
// of the nearest dialog above it, else of the nearest canvas with a scaler, else empty; a press on a
// button whose name does not split into exactly two parts at "___" is not logged. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/ui/Button.h"
#include "src/platform/UniversalLog.h"

class ButtonExtension {
public:
    static constexpr const char* SPLIT = "___";

    // Extra log fields, asked for at each press; none (or a getter that gives none) adds nothing.
    using ExtraGetter = std::function<std::optional<UniversalLog::Extra>()>;

    static void ClickWithLog(Engine::Button& button, std::function<void()> action,
                             ExtraGetter extraGetter = {});

    // The log step of one press: names the button when its name holds no "___" yet, then logs the
    // press. Returns the extras it logged, or none when nothing was logged.
    static std::optional<UniversalLog::Extra> LogClick(Engine::Button& button,
                                                       const ExtraGetter& extraGetter);

private:
    // The name of the dialog or screen that a button belongs to, as its log names it.
    static std::string OwnerName(const Engine::Button& button);
};
