// The skin list: rows of two cut from the catalogue's skins, with and without the edition switch;
// choosing a skin makes it current and closes the list; a skin without assets is ignored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "engine/ui/Image.h"
#include "src/account/AppConfigManager.h"
#include "src/game/SingleSkinItem.h"
#include "src/game/SkinDialog.h"
#include "src/game/SkinGroup.h"
#include "src/ui/DialogManager.h"
#include "src/ui/I18N.h"

using namespace ScreenTest;

namespace {

// Opens the skin list with the taps a player would make and compares the rows the dialog holds
// with the cells its scroller shows. The constructor fills the catalogue, and SetUp removes the
// start overlay so that Open can reach the home screen's skin button. Rows reads the dialog's
// data, while ShownCells and Cell read the live cells, so the tests run a frame after opening
// before they use those. Choosing or closing is again a tap, checked through the dialog manager,
// the skin loader and the home screen.
class SkinDialogTest : public ScreenFixture {
protected:
    SkinDialogTest() {
        // Six skins; "Hidden" is not available in this edition; "Bare" has no assets.
        for (const char* id : {"Pomvex", "Candy", "Planets", "Hidden", "Ocean", "Bare"}) {
            std::string s = id;
            // "Bare" gets a null asset yet stays in the list; only "Hidden" carries the flag that
            // the edition switch acts on.
            skins.push_back(SkinEntry(s, s == "Bare" ? nullptr : MakeSkin(s), s == "Hidden"));
        }
        // Index 1 is "Candy" by the order of the loop above. Its own description key and accent
        // colour let the tests recognise its cell and its effect on the home screen.
        skins[1].desKey = "skin_candy_des";
        skins[1].skinAsset->colorScheme["accentColor"] = kCandyAccent;
    }
    static constexpr Engine::Color kCandyAccent{1.0f, 0.37f, 0.64f, 1};
    void SetUp() override {
        ScreenFixture::SetUp();
        Tap(BoardPoint()); // the start overlay goes
    }
    // The reference serves this opening only: closing unloads the dialog, so each new opening
    // needs another call.
    SkinDialog& Open() {
        Tap(*home->skinBtn);
        SkinDialog* dialog = DialogManager::GetDialog<SkinDialog>();
        EXPECT_TRUE(dialog->IsShowing());
        return *dialog;
    }
    static std::vector<std::vector<std::string>> Rows(const SkinDialog& dialog) {
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : dialog.data) {
            rows.emplace_back();
            for (const auto& skin : row) rows.back().push_back(skin.skinId);
        }
        return rows;
    }
    // The cells on screen: per row, the skin ids of the slots that are shown.
    static std::vector<std::vector<std::string>> ShownCells(SkinDialog& dialog) {
        std::vector<std::vector<std::string>> rows;
        // The cast relies on this list using SkinGroup for its cells.
        for (Engine::RecyclingListCell* cell : dialog.scroller->activeCells()) {
            rows.emplace_back();
            for (const auto& item : static_cast<SkinGroup*>(cell)->skinItems)
                if (item->gameObject().activeSelf())
                    rows.back().push_back(item->curSkinMetaModel->skinId);
        }
        return rows;
    }
    // row counts the active cells, not the catalogue's rows, so it matches the data only while the
    // list stands at its top. An index out of range throws.
    SingleSkinItem& Cell(SkinDialog& dialog, int row, int slot) {
        return *static_cast<SkinGroup*>(dialog.scroller->activeCells().at(static_cast<size_t>(row)))
                    ->skinItems.at(static_cast<size_t>(slot));
    }
};

TEST_F(SkinDialogTest, RowsOfTwoWithAndWithoutTheEditionSwitch) {
    using Table = std::vector<std::vector<std::string>>;
    struct Case {
        bool wqms;
        Table rows;
    };
    // The switch removes "Hidden" before the pairs are cut, so "Ocean" moves up beside "Planets":
    // five skins give 2 + 2 + 1, six give 2 + 2 + 2.
    const Case cases[] = {
        {true,
         {{"Pomvex", "Candy"},
          {"Planets", "Ocean"},
          {"Bare"}}}, // five listed: the last row holds one
        {false, {{"Pomvex", "Candy"}, {"Planets", "Hidden"}, {"Ocean", "Bare"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wqms);
        Pelk::Global::AppConfigManager::Instance().SetWQMS(c.wqms);
        SkinDialog& dialog = Open();
        rt->RunFrames(1);
        EXPECT_EQ(Rows(dialog), c.rows);
        // This can equal the full table because all three rows have active cells at once.
        EXPECT_EQ(ShownCells(dialog), c.rows) << "a row's unused slot is hidden";
        EXPECT_EQ(dialog.GetCellViewSize(*dialog.scroller, 0), 120.0f);
        // Row 0, slot 1 is "Candy" with either setting, so one check serves both cases.
        EXPECT_EQ(Cell(dialog, 0, 1).desTmp->text(), I18N::Text("skin_candy_des"));
        EXPECT_EQ(home->canvasGroup->alpha(), 0.0f) << "the list hides the home screen";
        // Closing also brings the home screen back, which the next case needs to tap the skin
        // button.
        Tap(*dialog.closeButton);
        EXPECT_FALSE(DialogManager::IsDialogLoaded<SkinDialog>());
        EXPECT_EQ(home->canvasGroup->alpha(), 1.0f);
    }
}

TEST_F(SkinDialogTest, ChoosingASkinMakesItCurrentAndClosesTheList) {
    SkinDialog& dialog = Open();
    rt->RunFrames(1);
    SingleSkinItem& candy = Cell(dialog, 0, 1);
    // A count, unlike a flag, also catches a choice that announces the change twice.
    int changes = 0;
    Game::SkinLoader::OnSkinChanged.Subscribe([&] { ++changes; });
    Tap(*candy.chooseSkinBtn);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Game::SkinLoader::CurSkinAssetSo, skins[1].skinAsset);
    EXPECT_FALSE(DialogManager::IsDialogLoaded<SkinDialog>());
    EXPECT_EQ(home->canvasGroup->alpha(), 1.0f);
    EXPECT_EQ(hub->GameState, GameState::WaitingStart) << "choosing a skin starts no game";
    auto* skinButtonFace = home->skinBtn->GetComponent<Engine::Image>();
    EXPECT_EQ(skinButtonFace->color(), kCandyAccent)
        << "the home screen takes the new skin's colours";
}

TEST_F(SkinDialogTest, ASkinWithoutAssetsIgnoresTheChoiceAndStaysOpen) {
    SkinDialog& dialog = Open();
    // "Bare" is in the third row with either edition setting, alone or beside "Ocean", so the
    // search below goes by id and not by slot.
    dialog.scroller->ScrollTo(2);
    rt->RunFrames(1);
    SingleSkinItem* bare = nullptr;
    for (Engine::RecyclingListCell* cell : dialog.scroller->activeCells())
        for (const auto& item : static_cast<SkinGroup*>(cell)->skinItems)
            if (item->gameObject().activeSelf() && item->curSkinMetaModel->skinId == "Bare")
                bare = item.Get();
    // Stops the test here, since bare is dereferenced below.
    ASSERT_NE(bare, nullptr);
    auto before = Game::SkinLoader::CurSkinAssetSo;
    Tap(*bare->chooseSkinBtn);
    EXPECT_EQ(Game::SkinLoader::CurSkinAssetSo, before);
    EXPECT_TRUE(DialogManager::IsDialogShowing<SkinDialog>());
}

} // namespace
