#pragma once
// Engine::RecyclingListCell: the component on the root of a cell template of a RecyclingListView.
// The list sets which row the cell shows; a cell scrolled out of view is deactivated and reused for
// another row. Main thread only.
#include <string>

#include "engine/core/Behaviour.h"

namespace Engine {

class RecyclingListCell : public MonoBehaviour {
public:
    // The row shown, or -1 while the cell waits for reuse.
    int dataIndex() const { return dataIndex_; }
    int cellIndex() const { return cellIndex_; }
    // The key of the template the cell was made from; cells are reused only for the same template.
    const std::string& cellIdentifier() const { return cellIdentifier_; }

private:
    friend class RecyclingListView;
    int dataIndex_ = -1;
    int cellIndex_ = -1;
    std::string cellIdentifier_;
};

} // namespace Engine
