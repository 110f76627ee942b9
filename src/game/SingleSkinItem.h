#pragma once
// SingleSkinItem: one skin cell of the skin list — the skin's icon, its description and the
// button that makes it the current skin and closes the list. Main thread only.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/game/SkinConfigSO.h"

class SingleSkinItem : public Engine::MonoBehaviour {
public:
    // Set by the row template.
    Engine::Ref<Engine::Text> desTmp;
    Engine::Ref<Engine::Image> iconImg;
    Engine::Ref<Engine::Button> chooseSkinBtn;
    // The skin shown; none hides the cell.
    std::optional<Game::SingleSkinMetaModel> curSkinMetaModel;

    SingleSkinItem& Init(Game::SingleSkinMetaModel model);
    void RefreshView();

protected:
    void Awake() override;

private:
    void OnChooseSkin();
};
