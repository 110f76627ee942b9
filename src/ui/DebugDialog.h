#pragma once
// DebugDialog: a developer panel showing the last 30 lines of the web-socket message log. The log
// is shared by every panel and outlives them, so a new panel shows what was logged before it. The
// toggles, inputs and buttons of the template do nothing. Main thread only.
#include <atomic>
#include <deque>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class DebugDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "DebugDialog";
    static constexpr std::size_t kMaxLines = 30;

    Engine::Ref<Engine::Button> iapToggle;
    Engine::Ref<Engine::Button> onlineToggle;
    Engine::Ref<Engine::Button> skipAd;
    Engine::Ref<Engine::Button> wqmsToggle;
    Engine::Ref<Engine::Text> info;
    Engine::Ref<Engine::InputField> stageLevel;
    Engine::Ref<Engine::Button> stageBtn;
    Engine::Ref<Engine::InputField> stage_id;
    Engine::Ref<Engine::Button> stageIDBtn;
    Engine::Ref<Engine::Button> subStageBtn;
    Engine::Ref<Engine::Text> wsMessage;
    Engine::Ref<Engine::ScrollRect> wsMessageSR;
    Engine::Ref<Engine::Button> maxBTN;
    Engine::Ref<Engine::InputField> clickBuffer;
    bool needDown = false;

    // Appends "<color=blue>[HH:mm:ss]</color> type msg\n" (local time), dropping the oldest
    // beyond 30 lines.
    static void LogWSMsg(const std::string& type, const std::string& msg);
    static const std::deque<std::string>& wsMessages() { return messages(); }
    static void ClearWSMessages();

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissWithDestroy(); }

protected:
    void OnShow() override;
    void OnDismiss() override {}
    void Update() override;

private:
    void RebuildText();
    static std::deque<std::string>& messages();
    static inline std::atomic<bool> wsStrChanged{false};
};
