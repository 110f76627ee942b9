/*
 * Feeds the recycling list from a row table built out of the catalogue. RefreshView fills the
 * table and then reloads the list, which gets its row count, heights and cells from this dialog.
 * Showing the dialog hides the home screen and dismissing it brings the screen back.
 */
#include "src/game/SkinDialog.h"

#include "src/account/AppConfigManager.h"
#include "src/game/MainSceneCenter.h"
#include "src/game/MainUIPresenter.h"
#include "src/game/SOCenter.h"
#include "src/game/SkinGroup.h"

void SkinDialog::Awake() {
    BaseDialog::Awake();
    if (scroller) scroller->SetDataSource(this);
}

void SkinDialog::OnShow() {
    RefreshView();
    SetHomeScreenVisible(false);
}

void SkinDialog::OnDismiss() { SetHomeScreenVisible(true); }

void SkinDialog::SetHomeScreenVisible(bool visible) {
    // Both the hub and its presenter may be absent; the call then does nothing.
    if (MainSceneCenter* hub = MainSceneCenter::Instance())
        if (hub->MainUIPresenter) hub->MainUIPresenter->SetVisible(visible);
}

void SkinDialog::RefreshView() {
    data.clear();
    const bool hideNotInEdition = Pelk::Global::AppConfigManager::WQMS();
    std::vector<Game::SingleSkinMetaModel> listed;
    if (const auto& config = Game::SOCenter::Instance().SkinConfigSo)
        for (const Game::SingleSkinMetaModel& skin : config->allSkins)
            if (!(hideNotInEdition && skin.isWqNotEnable)) listed.push_back(skin);
    // Five listed skins give i = 0, 2, 4 and rows of 2, 2 and 1; no skins give no rows.
    for (size_t i = 0; i < listed.size(); i += 2) {
        std::vector<Game::SingleSkinMetaModel> row{listed[i]};
        if (i + 1 < listed.size()) row.push_back(listed[i + 1]);
        data.push_back(std::move(row));
    }
    if (scroller) scroller->ReloadData(0);
}

int SkinDialog::GetNumberOfCells(Engine::RecyclingListView&) {
    return static_cast<int>(data.size());
}

float SkinDialog::GetCellViewSize(Engine::RecyclingListView&, int) { return kRowHeight; }

Engine::RecyclingListCell* SkinDialog::GetCellView(Engine::RecyclingListView& list, int dataIndex,
                                                   int) {
    Engine::RecyclingListCell* cell = list.GetCellView(skinGroup);
    // A cell of another type or an index outside the table is returned unfilled.
    if (auto* row = dynamic_cast<SkinGroup*>(cell);
        row && dataIndex >= 0 && dataIndex < static_cast<int>(data.size()))
        row->RefreshView(data[dataIndex]);
    return cell;
}
