/*
 * Fills slots by position: with two slots and a one-skin row, slot 0 is shown and slot 1 hidden.
 */
#include "src/game/SkinGroup.h"

#include "engine/core/GameObject.h"

void SkinGroup::RefreshView(const std::vector<Game::SingleSkinMetaModel>& row) {
    for (size_t i = 0; i < skinItems.size(); ++i) {
        SingleSkinItem* item = skinItems[i].Get();
        if (!item) continue;
        if (i < row.size()) {
            // A recycled cell may have hidden this slot for a shorter row, so it is switched on
            // again first.
            item->gameObject().SetActive(true);
            item->curSkinMetaModel = row[i];
            item->RefreshView();
        } else {
            item->gameObject().SetActive(false);
        }
    }
}
