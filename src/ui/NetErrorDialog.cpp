/*
 * Switches the dialog between two looks and owns the tween that turns the icon. A click on the
 * button starts a connection attempt and goes straight to the reconnecting look; RefreshView(true)
 * brings the button back.
 */
#include "src/ui/NetErrorDialog.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "src/foundation/GameHelper.h"
#include "src/net/GlobalWebSocketHelper.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/I18N.h"

void NetErrorDialog::Awake() {
    BaseDialog::Awake();
    if (!reconnectBtn) return;
    ButtonExtension::ClickWithLog(*reconnectBtn, [this] {
        Game::Helper::GameHelper::PlayClickSoundAndVibration();
        // Not awaited: the look changes at once, whatever the attempt brings.
        GlobalWebSocketHelper::ConnectAsync(false).Forget();
        RefreshView(false);
    });
}

void NetErrorDialog::RefreshView(bool needManualClick) {
    if (needManualClick) {
        if (loadingIcon) loadingIcon->gameObject().SetActive(false);
        if (description) description->SetText(I18N::Text("error_network"));
        if (reconnectBtn) reconnectBtn->gameObject().SetActive(true);
        return;
    }
    if (description) description->SetText(I18N::Text("network_connection"));
    if (reconnectBtn) reconnectBtn->gameObject().SetActive(false);
    if (!loadingIcon) return;
    loadingIcon->gameObject().SetActive(true);
    // Without this, a second call would leave two tweens turning the same icon.
    spin.Kill();
    Engine::Transform& icon = loadingIcon->transform();
    // The tween starts from the current angle, so each loop runs from 0 to -365.
    icon.SetLocalRotationZ(0);
    // Unscaled time keeps the icon turning while game time stands still.
    spin = Engine::DOLocalRotateZ(icon, -365, 1.0)
               .SetEase(Engine::Ease::Linear)
               .SetLoops(-1, Engine::LoopType::Restart)
               .SetUpdate(Engine::TimeKind::Unscaled)
               .SetLink(gameObject());
}

void NetErrorDialog::OnDismiss() { spin.Kill(); }
