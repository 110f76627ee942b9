#pragma once
// WaitingDialog: a blocking overlay. The spinner shows after loadingIconDelayTime, then the mask
// darkens to half black over one second once maskAppearDelayTime more has passed (unscaled time).
// It stays alive and is reused; each showing starts from a transparent mask and the default
// delays (1 s and 0 s) return at each dismissal. Main thread only.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"
#include "src/ui/BaseDialog.h"

class WaitingDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "WaitingDialog";

    Engine::Ref<Engine::Image> mask;
    Engine::Ref<Engine::GameObject> loadingObj;
    float maskAppearDelayTime = 1;
    float loadingIconDelayTime = 0;

    // The delays of the next showing.
    WaitingDialog& Init(float maskAppearDelay, float loadingIconDelay);

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissImmediately(); }

protected:
    void OnShow() override;
    void OnDismiss() override;

private:
    Engine::Sequence sequence;
};
