/*
 * Stacks rows of varying height in a scrolled content and fills the visible ones with reused
 * cells. ReloadData measures the rows into sizes_ and offsets_. Refresh compares these with the
 * scroll position, moves cells that left the range from active_ to the pools in recycled_, and
 * asks the data source for the missing rows; the source can answer through GetCellView, which
 * draws on those pools. New spacing or padding reaches the layout at the next ReloadData.
 */
#include "engine/ui/RecyclingListView.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Engine {

// A source that is not an Object has no life state to check, so it must outlive its use here or be
// cleared with null.
IRecyclingListDataSource* RecyclingListView::dataSource() const {
    if (sourceLife_ && sourceLife_->destroyed) return nullptr;
    return source_;
}

void RecyclingListView::SetDataSource(IRecyclingListDataSource* source) {
    source_ = source;
    auto* object = dynamic_cast<Object*>(source);
    sourceLife_ = object ? object->LifeState() : nullptr;
}

// Creates what is missing on first use, so callers need not wait for Awake; a content already set
// is kept.
ScrollRect& RecyclingListView::scrollRect() {
    ScrollRect& scroll = gameObject().GetOrAddComponent<ScrollRect>();
    if (!scroll.content()) {
        // A content that spans the viewport's width and grows down from its top.
        GameObject& object = GameObject::Create("Content", &transform());
        RectTransform& rect = RectTransform::Of(object);
        // Both anchors lie on the top edge, so a width delta of 0 means the full parent width and
        // the height is sizeDelta.y alone. The top pivot keeps the top edge in place when the
        // height changes.
        rect.SetAnchors({0, 1}, {1, 1});
        rect.SetPivot({0.5f, 1});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        scroll.SetContent(&rect);
    }
    return scroll;
}

RectTransform& RecyclingListView::content() { return *scrollRect().content(); }

void RecyclingListView::Awake() {
    RectTransform::Of(gameObject());
    gameObject().GetOrAddComponent<RectMask2D>();
    Ref<RecyclingListView> self(this);
    // The callback tests a Ref instead of using a bare this, so an event raised after the list is
    // destroyed does nothing.
    scrollRect().onValueChanged.Subscribe([self](float) {
        if (self) self->Refresh();
    });
}

void RecyclingListView::LateUpdate() {
    // A resized viewport raises no scroll event, so its height is compared here each frame.
    if (ViewportHeight() != lastViewportHeight_) Refresh();
}

float RecyclingListView::ViewportHeight() { return scrollRect().viewport().rect().height; }

void RecyclingListView::ReloadData(float scrollPositionFactor) {
    // Refresh skips rows found in active_, so it must be emptied first or visible rows would keep
    // their old data.
    RecycleAll();
    IRecyclingListDataSource* source = dataSource();
    int n = source ? std::max(0, source->GetNumberOfCells(*this)) : 0;
    sizes_.assign(static_cast<size_t>(n), 0);
    offsets_.assign(static_cast<size_t>(n), 0);
    // With top padding 10, spacing 5, bottom padding 10 and heights 40 and 60, the offsets are 10
    // and 55 and the content height is 125: no spacing follows the last row.
    float y = paddingTop_;
    for (int i = 0; i < n; ++i) {
        offsets_[static_cast<size_t>(i)] = y;
        sizes_[static_cast<size_t>(i)] = std::max(0.0f, source->GetCellViewSize(*this, i));
        y += sizes_[static_cast<size_t>(i)] + (i + 1 < n ? spacing_ : 0);
    }
    contentHeight_ = y + paddingBottom_;
    // The height must be set before scrolling, because the scroll rect clamps the offset against
    // it.
    content().SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, contentHeight_);
    SetScrollPosition(Mathf::Clamp01(scrollPositionFactor) * scrollSize());
}

RecyclingListCell* RecyclingListView::GetCellView(const Template& cellTemplate) {
    auto& pool = recycled_[cellTemplate.key];
    while (!pool.empty()) {
        Ref<RecyclingListCell> cell = pool.back();
        pool.pop_back();
        // A cell destroyed while it waited is dropped and the next one tried.
        if (!cell) continue;
        cell->gameObject().SetActive(true);
        return cell.Get();
    }
    GameObject& object = Instantiate(cellTemplate, &content().transform());
    auto* cell = object.GetComponent<RecyclingListCell>();
    if (!cell) {
        // Removes the unusable instance before throwing, so it does not stay under the content.
        Destroy(object);
        throw std::logic_error("the cell template '" + cellTemplate.key +
                               "' has no RecyclingListCell on its root");
    }
    cell->cellIdentifier_ = cellTemplate.key;
    ++createdCells_;
    return cell;
}

float RecyclingListView::scrollPosition() const {
    ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
    return scroll ? scroll->verticalOffset() : 0.0f;
}

float RecyclingListView::scrollSize() const {
    ScrollRect* scroll = gameObject().GetComponent<ScrollRect>();
    float viewHeight = scroll ? scroll->viewport().rect().height : 0.0f;
    return std::max(0.0f, contentHeight_ - viewHeight);
}

void RecyclingListView::SetScrollPosition(float position) {
    scrollRect().SetVerticalOffset(position);
    // Needed even though scrolling raises an event: an unchanged offset raises none, and after
    // ReloadData the rows must still be filled.
    Refresh();
}

float RecyclingListView::GetScrollPositionForDataIndex(int dataIndex) const {
    // An index out of range gives 0, so ScrollTo then goes to the top.
    if (dataIndex < 0 || dataIndex >= numberOfCells()) return 0;
    return offsets_[static_cast<size_t>(dataIndex)];
}

void RecyclingListView::ScrollTo(int dataIndex) {
    SetScrollPosition(GetScrollPositionForDataIndex(dataIndex));
}

std::vector<RecyclingListCell*> RecyclingListView::activeCells() const {
    std::vector<RecyclingListCell*> out;
    for (const auto& [index, cell] : active_)
        if (cell) out.push_back(cell.Get());
    return out;
}

void RecyclingListView::Refresh() {
    // A source that scrolls the list from within GetCellView would come back here and change
    // active_ during the loops below.
    if (refreshing_) return;
    refreshing_ = true;
    float viewHeight = ViewportHeight();
    lastViewportHeight_ = viewHeight;
    float top = scrollPosition();
    float bottom = top + viewHeight;

    // Rows that intersect the viewport, and the next one below.
    int first = 0, last = -1;
    int n = numberOfCells();
    if (n > 0 && viewHeight > 0) {
        // With rows 50 high, no spacing, a viewport of 100 and top 60, row 0 ends at 50 and is
        // skipped, so first is 1. Row 3 starts at 150, above bottom 160, and one more row makes
        // last 4.
        while (first < n &&
               offsets_[static_cast<size_t>(first)] + sizes_[static_cast<size_t>(first)] <= top)
            ++first;
        last = first;
        while (last + 1 < n && offsets_[static_cast<size_t>(last + 1)] < bottom) ++last;
        last = std::min(n - 1, last + 1);
        if (first >= n) last = -1;
    }

    // Cells that left the range are recycled before new rows are requested, so the same pass can
    // reuse them.
    for (auto it = active_.begin(); it != active_.end();) {
        if (!it->second || it->first < first || it->first > last) {
            if (it->second) Recycle(*it->second);
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        // A shown row keeps its place in the content while scrolling, so it needs no new request.
        if (active_.count(i)) continue;
        // Looked up again for each row, since the previous call into the source may have destroyed
        // or replaced it.
        IRecyclingListDataSource* source = dataSource();
        if (!source) break;
        RecyclingListCell* cell = source->GetCellView(*this, i, i);
        // The row stays empty and is asked for again at the next Refresh.
        if (!cell) continue;
        cell->dataIndex_ = i;
        cell->cellIndex_ = i;
        Place(*cell, i);
        active_[i] = cell;
    }
    refreshing_ = false;
}

void RecyclingListView::Place(RecyclingListCell& cell, int dataIndex) {
    RectTransform& rect = RectTransform::Of(cell.gameObject());
    RectTransform& parent = content();
    if (cell.transform().parent() != &parent.transform())
        cell.transform().SetParent(&parent.transform(), false);
    rect.SetAnchors({0, 1}, {1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, sizes_[static_cast<size_t>(dataIndex)]});
    // The y axis points up, so a row at offset 55 is placed at -55.
    rect.SetAnchoredPosition({0, -offsets_[static_cast<size_t>(dataIndex)]});
}

// Leaves active_ alone: callers remove the entry themselves, as they may be iterating over it.
void RecyclingListView::Recycle(RecyclingListCell& cell) {
    cell.dataIndex_ = -1;
    cell.cellIndex_ = -1;
    cell.gameObject().SetActive(false);
    recycled_[cell.cellIdentifier_].push_back(&cell);
}

void RecyclingListView::RecycleAll() {
    for (auto& [index, cell] : active_)
        if (cell) Recycle(*cell);
    active_.clear();
}

} // namespace Engine
