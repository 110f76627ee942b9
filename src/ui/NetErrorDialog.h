#pragma once
// NetErrorDialog: the lost-connection dialog of the web socket. Its reconnecting look shows a
// spinner turning 365 degrees a second; its manual look offers a reconnect button. Each showing is
// a fresh object. Main thread only.
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/ui/BaseDialog.h"

class NetErrorDialog : public BaseDialog {
public:
    static constexpr const char* kTypeName = "NetErrorDialog";

    Engine::Ref<Engine::Button> reconnectBtn;
    Engine::Ref<Engine::Text> description;
    Engine::Ref<Engine::Image> loadingIcon;

    // true: the manual look (reconnect button); false: the reconnecting look (spinner).
    void RefreshView(bool needManualClick);

    void Show() override { ShowWithScale(); }
    void Dismiss() override { DismissWithScaleWithDestroy(); }

protected:
    void Awake() override;
    void OnShow() override {}
    void OnDismiss() override;

private:
    Engine::Tween spin;
};
