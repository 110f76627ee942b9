#pragma once
// SkinGroup: one row of the skin list, a cell of its recycling list view with slots for two skins.
// Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/RecyclingListCell.h"
#include "src/game/SingleSkinItem.h"
#include "src/game/SkinConfigSO.h"

class SkinGroup : public Engine::RecyclingListCell {
public:
    // Set by the row template, in order.
    std::vector<Engine::Ref<SingleSkinItem>> skinItems;

    // Shows slot i with row entry i and hides the slots the row does not fill.
    void RefreshView(const std::vector<Game::SingleSkinMetaModel>& row);
};
