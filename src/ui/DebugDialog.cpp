/*
 * Keeps a bounded message log and mirrors it into the open panel. Logging and clearing change the
 * shared lines and raise wsStrChanged; Update sees the flag and rebuilds the whole text, so
 * several messages between two frames cost one rebuild.
 */
#include "src/ui/DebugDialog.h"

#include <cstdio>

#include "src/foundation/BaseUtilities.h"

using Pelk::Utility::BaseUtilities;

std::deque<std::string>& DebugDialog::messages() {
    static std::deque<std::string> held;
    return held;
}

void DebugDialog::ClearWSMessages() {
    messages().clear();
    wsStrChanged = true;
}

void DebugDialog::LogWSMsg(const std::string& type, const std::string& msg) {
    const Pelk::Utility::LocalDateTime now =
        BaseUtilities::UtcTimeStampToLocalDateTime(BaseUtilities::GetClientMillisecondTimestamp());
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    std::deque<std::string>& lines = messages();
    lines.push_back("<color=blue>[" + std::string(clock) + "]</color> " + type + " " + msg + "\n");
    while (lines.size() > kMaxLines) lines.pop_front();
    wsStrChanged = true;
}

void DebugDialog::RebuildText() {
    std::string text = "<nobr>";
    for (const std::string& line : messages()) text += line;
    if (wsMessage) wsMessage->SetText(text);
}

void DebugDialog::OnShow() {
    RebuildText();
    wsStrChanged = false;
    needDown = true;
}

void DebugDialog::Update() {
    // Scrolling is handled before rebuilding, so a rebuild's scroll request is served in the next
    // Update, when the new text has been in place for a frame.
    if (needDown) {
        if (wsMessageSR) wsMessageSR->SetVerticalNormalizedPosition(0);
        needDown = false;
    }
    if (wsStrChanged) {
        RebuildText();
        wsStrChanged = false;
        needDown = true;
    }
}
