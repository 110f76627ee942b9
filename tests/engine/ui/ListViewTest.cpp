// The recycling list view: only the rows in view plus one exist, cells are reused as the list
// scrolls (by ScrollTo and by a pointer drag), and a drag over a row's button does not click it.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "UiTestScene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// A row: a button that reports the row it shows.
class Row : public RecyclingListCell {
public:
    int shown = -1;
};

class Rows : public IRecyclingListDataSource {
public:
    int count = 100;
    float height = 120;
    std::vector<int> clicked;
    Template rowTemplate{"Row", [this](Transform* parent) -> GameObject& {
                             GameObject& object = GameObject::Create("Row", parent);
                             RectTransform::Of(object);
                             object.AddComponent<Row>();
                             object.AddComponent<Image>();
                             Button& button = object.AddComponent<Button>();
                             Ref<Row> row(object.GetComponent<Row>());
                             button.onClick.Subscribe([this, row] {
                                 if (row) clicked.push_back(row->shown);
                             });
                             return object;
                         }};

    int GetNumberOfCells(RecyclingListView&) override { return count; }
    float GetCellViewSize(RecyclingListView&, int) override { return height; }
    RecyclingListCell* GetCellView(RecyclingListView& list, int dataIndex, int) override {
        auto* row = static_cast<Row*>(list.GetCellView(rowTemplate));
        row->shown = dataIndex;
        return row;
    }
};

struct ListScene {
    Runtime runtime;
    Canvas& canvas = UiTest::MakeCanvas();
    EventSystem& events = EventSystem::Current();
    Rows rows;
    // A 600-unit-tall viewport at the canvas centre: screen y 330..630.
    RecyclingListView& list =
        UiTest::ElementWith<RecyclingListView>("List", canvas.transform(), {0, 0}, {800, 600});

    ListScene() {
        list.SetDataSource(&rows);
        list.ReloadData();
    }
    std::vector<int> ShownRows() {
        std::vector<int> out;
        for (RecyclingListCell* cell : list.activeCells()) {
            EXPECT_EQ(static_cast<Row*>(cell)->shown, cell->dataIndex());
            EXPECT_TRUE(cell->gameObject().activeInHierarchy());
            out.push_back(cell->dataIndex());
        }
        return out;
    }
    // The rows that intersect the viewport at the current scroll position, and the next one.
    std::vector<int> ExpectedRows() {
        float top = list.scrollPosition(), bottom = top + 600;
        std::vector<int> out;
        for (int i = 0; i < rows.count; ++i)
            if (i * rows.height + rows.height > top && i * rows.height < bottom) out.push_back(i);
        if (!out.empty() && out.back() + 1 < rows.count) out.push_back(out.back() + 1);
        return out;
    }
};

} // namespace

TEST(RecyclingListView, MakesTheVisibleRowsPlusOneAndRecyclesThemWhileScrolling) {
    ListScene s;
    EXPECT_EQ(s.ShownRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(s.list.createdCellCount(), 6);
    EXPECT_FLOAT_EQ(s.list.scrollSize(), 100 * 120 - 600);

    // Through the whole list in uneven steps: never more cells than 5 rows in view can need.
    std::set<RecyclingListCell*> seen;
    for (float position = 0; position <= s.list.scrollSize(); position += 70) {
        s.list.SetScrollPosition(position);
        ASSERT_EQ(s.ShownRows(), s.ExpectedRows()) << "at " << position;
        for (RecyclingListCell* c : s.list.activeCells()) seen.insert(c);
    }
    EXPECT_EQ(s.list.createdCellCount(), 7);
    EXPECT_EQ(seen.size(), 7u) << "the same seven objects showed all hundred rows";

    // Rows are placed one under another from the content's top.
    s.list.ScrollTo(50);
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 6000);
    RecyclingListCell* first = s.list.activeCells().front();
    EXPECT_EQ(first->dataIndex(), 50);
    Rect r = RectTransform::Of(first->gameObject()).screenRect();
    EXPECT_NEAR(r.yMax(), 630, 0.01f); // at the viewport's top
    EXPECT_NEAR(r.height, 60, 0.01f);

    s.list.ScrollTo(99);
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), s.list.scrollSize()) << "clamped to the end";
    EXPECT_EQ(s.ShownRows().back(), 99);

    // Fewer rows than fit: all of them, nothing to scroll.
    s.rows.count = 3;
    s.list.ReloadData();
    EXPECT_EQ(s.ShownRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(s.list.scrollSize(), 0);
    EXPECT_EQ(s.list.createdCellCount(), 7);
}

TEST(RecyclingListView, APointerDragScrollsWithoutClickingARow) {
    ListScene s;
    Vec2 start =
        UiTest::ScreenOf({0, 0}); // over row 2 (content 240..360 from the top is 300 from the top)
    s.events.Process(UiTest::Down(start));
    // Up by 120 px: 240 canvas units, two rows.
    for (int step = 1; step <= 4; ++step)
        s.events.Process(UiTest::Held(start + Vec2{0, 30.0f * static_cast<float>(step)}));
    s.events.Process(UiTest::Up(start + Vec2{0, 120}));
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 240);
    EXPECT_EQ(s.ShownRows(), s.ExpectedRows());
    EXPECT_TRUE(s.rows.clicked.empty());

    // A tap clicks the row under it: 300 units below the top at scroll 240 is row 4.
    UiTest::Tap(s.events, start);
    EXPECT_EQ(s.rows.clicked, std::vector<int>{4});

    // Dragging down past the top stops at the top.
    s.events.Process(UiTest::Down(start));
    s.events.Process(UiTest::Held(start - Vec2{0, 300}));
    s.events.Process(UiTest::Up(start - Vec2{0, 300}));
    EXPECT_FLOAT_EQ(s.list.scrollPosition(), 0);
}

TEST(RecyclingListView, ACellTemplateWithoutACellComponentIsAnError) {
    ListScene s;
    Template bare{"Bare", [](Transform* parent) -> GameObject& {
                      return GameObject::Create("Bare", parent);
                  }};
    EXPECT_THROW(s.list.GetCellView(bare), std::logic_error);
}
