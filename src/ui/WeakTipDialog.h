#pragma once
// WeakTipDialog: a toast that closes itself 2.5 s (unscaled) after the last Show. Shown again while
// it shows, it keeps showing with the new text. It stays alive after closing and is reused; the
// close handler runs once as it starts to fade out. Main thread only.
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class WeakTipDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "WeakTipDialog";
    static constexpr double kShowSeconds = 2.5;

    Engine::Ref<Engine::Text> describeText;
    std::function<void()> closeHandler;

    WeakTipDialog& SetDescribe(const std::string& key);
    WeakTipDialog& SetDescribeText(const std::string& text);
    WeakTipDialog& SetCloseHandler(std::function<void()> handler);

    void Show() override;
    void Dismiss() override { DismissWithFade(); }

protected:
    void OnShow() override {}
    void OnDismiss() override;

private:
    Engine::Disposable timer;
};
