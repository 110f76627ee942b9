/*
 * Shows a short text and closes it by a timer that each Show restarts.
 */
#include "src/ui/WeakTipDialog.h"

#include <utility>

#include "engine/loop/Time.h"
#include "engine/rx/Observable.h"
#include "src/ui/I18N.h"

WeakTipDialog& WeakTipDialog::SetDescribe(const std::string& key) {
    return SetDescribeText(I18N::Text(key));
}

WeakTipDialog& WeakTipDialog::SetDescribeText(const std::string& text) {
    if (describeText) describeText->SetText(text);
    return *this;
}

WeakTipDialog& WeakTipDialog::SetCloseHandler(std::function<void()> handler) {
    closeHandler = std::move(handler);
    return *this;
}

void WeakTipDialog::Show() {
    ShowWithScale();
    // Without this the earlier timer would still fire: shown at 0 s and again at 2 s, the tip
    // closes at 4.5 s, not at 2.5 s.
    timer.Dispose();
    Engine::Ref<WeakTipDialog> self(this);
    timer = Engine::Observable::Timer(kShowSeconds, Engine::TimeKind::Unscaled)
                .Subscribe([self] {
                    if (self) self->Dismiss();
                })
                .AddTo(gameObject());
}

void WeakTipDialog::OnDismiss() {
    timer.Dispose();
    // The handler is taken out of the field before it runs, so it can set a new close handler
    // without that one being cleared.
    std::function<void()> handler = std::move(closeHandler);
    closeHandler = {};
    if (handler) handler();
}
