/*
 * Turns user-behaviour events into calls of Tracker::SendStr under one fixed category. The
 * specific senders add their own fields to the extras and then go through SendLog, the single
 * point where the event and label enums become text. Extras are taken by value and moved along
 * this chain, so fields added here do not show up in a JSON object the caller passed as a copy.
 */
#include "src/platform/UniversalLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "src/foundation/BaseExtension.h"
#include "src/platform/AppLogger.h"

namespace {

// The extras to add to: the caller's object, or a new one when none was given.
UniversalLog::Extra Fields(UniversalLog::Extra extra) {
    return extra.is_object() ? std::move(extra) : UniversalLog::Extra::object();
}

} // namespace

void UniversalLog::SetUp() {
    Engine::GameObject& go = Engine::GameObject::Create("UniversalLog.AppLogger");
    go.AddComponent<AppLogger>();
    Engine::DontDestroyOnLoad(go);
}

void UniversalLog::SendLog(Event event, Label label, Extra extra) {
    using Pelk::Utility::BaseExtension;
    // No separate value is passed, so the tracker adds no "value" member; whatever an event
    // carries is in its extras.
    Tracker::SendStr(USER_BEHAVIOR, BaseExtension::ToDescription(event),
                     BaseExtension::ToDescription(label), std::nullopt, std::move(extra));
}

void UniversalLog::SendLogApp(Label label, Extra extra) {
    SendLog(Event::APP, label, std::move(extra));
}

void UniversalLog::SendLogButton(Extra extra) {
    SendLog(Event::Dialog, Label::ClickButton, std::move(extra));
}

void UniversalLog::SendLogDialog(Label label, const std::string& dialogName, Extra extra) {
    Extra fields = Fields(std::move(extra));
    // Written after the caller's extras, so this name wins over a "dialog" member already there.
    // The other senders treat their own keys the same way.
    fields[DIALOG] = dialogName;
    SendLog(Event::Dialog, label, std::move(fields));
}

void UniversalLog::SendLogFeedback(const std::string& content) {
    Extra fields = Extra::object();
    fields[CONTENT] = content;
    SendLog(Event::Feedback, Label::Send, std::move(fields));
}

void UniversalLog::SendLogStageEnter(int32_t level, const std::string& id, bool continue_,
                                     Extra extra) {
    Extra fields = Fields(std::move(extra));
    // Set before SendLogStage adds its two fields, so with no extras the members come out as
    // continue, level, stage_id.
    fields[CONTINUE] = continue_;
    SendLogStage(Label::Enter, level, id, std::move(fields));
}

void UniversalLog::SendLogStage(Label label, int32_t level, const std::string& id, Extra extra) {
    Extra fields = Fields(std::move(extra));
    fields[LEVEL] = level;
    fields[STAGE_ID] = id;
    SendLog(Event::Stage, label, std::move(fields));
}

void UniversalLog::SendLogPurchase(Label label, const std::string& sku_type,
                                   const std::optional<std::string>& refer, Extra extra) {
    Extra fields = Fields(std::move(extra));
    fields[SKU_TYPE] = sku_type;
    // An absent refer leaves the key out altogether, while an empty string is still written.
    if (refer) fields[REFER] = *refer;
    SendLog(Event::Purchase, label, std::move(fields));
}

void UniversalLog::SendLogRestore(Label label, Extra extra) {
    SendLog(Event::Restore, label, std::move(extra));
}

void UniversalLog::SendLogIAPInit(Label label, Extra extra) {
    SendLog(Event::IAPInit, label, std::move(extra));
}
