#pragma once
// SkinDialog: the skin list. It shows the catalogue's skins two per row in a recycling list and
// lets the player switch the current skin for the rest of the run; while it is open the home
// screen is hidden behind it. Skins not available in this edition are left out while the edition
// switch is on. Made on request, released when dismissed. Main thread only.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/IRecyclingListDataSource.h"
#include "engine/ui/RecyclingListView.h"
#include "src/game/SkinConfigSO.h"
#include "src/ui/BaseDialog.h"

class SkinDialog : public BaseDialog, public Engine::IRecyclingListDataSource {
public:
    static constexpr const char* kTypeName = "SkinDialog";
    static constexpr float kRowHeight = 120;

    // Set by the template.
    Engine::Ref<Engine::RecyclingListView> scroller;
    Engine::Template skinGroup; // the row template; its root carries a SkinGroup
    // The rows shown, each of at most two skins.
    std::vector<std::vector<Game::SingleSkinMetaModel>> data;

    void Show() override { ShowImmediately(); }
    void Dismiss() override { DismissWithDestroy(); }

    // Cuts the listed skins into rows of two and reloads the list at its start.
    void RefreshView();

    int GetNumberOfCells(Engine::RecyclingListView& list) override;
    float GetCellViewSize(Engine::RecyclingListView& list, int dataIndex) override;
    Engine::RecyclingListCell* GetCellView(Engine::RecyclingListView& list, int dataIndex,
                                           int cellIndex) override;

protected:
    void Awake() override;
    void OnShow() override;
    void OnDismiss() override;

private:
    static void SetHomeScreenVisible(bool visible);
};
