#pragma once
// Engine::IRecyclingListDataSource: what a RecyclingListView asks of the object that owns its data.
// GetCellView makes or reuses a cell with RecyclingListView::GetCellView(template), fills it for
// dataIndex and returns it. Called on the main thread while the list lays out its cells.
namespace Engine {

class RecyclingListCell;
class RecyclingListView;

class IRecyclingListDataSource {
public:
    virtual ~IRecyclingListDataSource() = default;
    virtual int GetNumberOfCells(RecyclingListView& list) = 0;
    // The cell's height in canvas units.
    virtual float GetCellViewSize(RecyclingListView& list, int dataIndex) = 0;
    virtual RecyclingListCell* GetCellView(RecyclingListView& list, int dataIndex,
                                           int cellIndex) = 0;
};

} // namespace Engine
