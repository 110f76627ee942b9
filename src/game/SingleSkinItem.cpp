/*
 * Turns a skin model into a clickable cell. The model is stored first, through Init or by direct
 * assignment, and RefreshView then draws it. A click passes the same model's id and assets to
 * SkinLoader.
 */
#include "src/game/SingleSkinItem.h"

#include "engine/core/GameObject.h"
#include "src/foundation/GameHelper.h"
#include "src/game/SkinDialog.h"
#include "src/game/SkinLoader.h"
#include "src/ui/ButtonExtension.h"
#include "src/ui/DialogManager.h"
#include "src/ui/I18N.h"

void SingleSkinItem::Awake() {
    if (chooseSkinBtn) ButtonExtension::ClickWithLog(*chooseSkinBtn, [this] { OnChooseSkin(); });
}

void SingleSkinItem::OnChooseSkin() {
    Game::Helper::GameHelper::PlayClickSoundAndVibration();
    // A skin without assets cannot be shown; the list stays open.
    if (!curSkinMetaModel || !curSkinMetaModel->skinAsset) return;
    Game::SkinLoader::ChangeSkin(curSkinMetaModel->skinId, curSkinMetaModel->skinAsset);
    DialogManager::GetDialog<SkinDialog>()->Dismiss();
}

// Only stores the model; nothing on screen changes until RefreshView runs.
SingleSkinItem& SingleSkinItem::Init(Game::SingleSkinMetaModel model) {
    curSkinMetaModel = std::move(model);
    return *this;
}

void SingleSkinItem::RefreshView() {
    if (!curSkinMetaModel) {
        // Nothing in this class switches the cell back on, so SkinGroup activates it before
        // assigning a model.
        gameObject().SetActive(false);
        return;
    }
    if (desTmp) desTmp->SetText(I18N::Text(curSkinMetaModel->desKey));
    if (iconImg) {
        iconImg->SetSprite(curSkinMetaModel->icon);
        iconImg->SetNativeSize();
    }
}
