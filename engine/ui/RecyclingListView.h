#pragma once
// Engine::RecyclingListView: a vertical list of many rows that keeps only the rows in view alive.
// The rows come from a data source (number, height, cell view); the list stacks them from the top of
// its content (padding, spacing), and makes only the cells that intersect the viewport plus the next
// one below. Cells that scroll out of view are deactivated and handed out again by GetCellView, so
// scrolling through a thousand rows makes no more cells than fit on screen plus one.
// It scrolls with a pointer drag (through the ScrollRect on its object) and with ScrollTo /
// SetScrollPosition. Its object needs a RectTransform (the viewport, clipped by a RectMask2D).
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/ui/IRecyclingListDataSource.h"
#include "engine/ui/RecyclingListCell.h"

namespace Engine {

class RectTransform;
class ScrollRect;

class RecyclingListView : public MonoBehaviour {
public:
    IRecyclingListDataSource* dataSource() const;
    // The source may be a component; the list stops asking it once it is destroyed.
    void SetDataSource(IRecyclingListDataSource* source);

    float spacing() const { return spacing_; }
    void SetSpacing(float spacing) { spacing_ = spacing; }
    float paddingTop() const { return paddingTop_; }
    float paddingBottom() const { return paddingBottom_; }
    void SetPadding(float top, float bottom) {
        paddingTop_ = top;
        paddingBottom_ = bottom;
    }

    // Reads the rows again from the data source and shows them scrolled to scrollPositionFactor
    // (0 the top, 1 the bottom).
    void ReloadData(float scrollPositionFactor = 0);
    // A cell made from the template, reusing one that waits for reuse when there is one. Throws
    // std::logic_error when the template's root has no RecyclingListCell.
    RecyclingListCell* GetCellView(const Template& cellTemplate);

    int numberOfCells() const { return static_cast<int>(sizes_.size()); }
    // Distance from the top of the content to the top of the viewport, canvas units.
    float scrollPosition() const;
    void SetScrollPosition(float position);
    float scrollSize() const;
    // Scrolls so that the row's top meets the viewport's top (as far as the content allows).
    void ScrollTo(int dataIndex);
    // The top of a row in the content, canvas units.
    float GetScrollPositionForDataIndex(int dataIndex) const;

    // The cells showing rows now, by row.
    std::vector<RecyclingListCell*> activeCells() const;
    // Cells made so far (shown or waiting for reuse).
    int createdCellCount() const { return createdCells_; }

    ScrollRect& scrollRect();
    RectTransform& content();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Refresh();
    void Recycle(RecyclingListCell& cell);
    void RecycleAll();
    void Place(RecyclingListCell& cell, int dataIndex);
    float ViewportHeight();

    IRecyclingListDataSource* source_ = nullptr;
    std::shared_ptr<detail::ObjectState> sourceLife_;
    float spacing_ = 0;
    float paddingTop_ = 0;
    float paddingBottom_ = 0;
    std::vector<float> sizes_;
    std::vector<float> offsets_;
    float contentHeight_ = 0;
    std::map<int, Ref<RecyclingListCell>> active_;
    std::map<std::string, std::vector<Ref<RecyclingListCell>>> recycled_;
    int createdCells_ = 0;
    float lastViewportHeight_ = -1;
    bool refreshing_ = false;
};

} // namespace Engine
