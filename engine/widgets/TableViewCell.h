#pragma once

#include <cstddef>

#include "engine/scene/Node.h"

namespace eng {

// One row of a TableView. The table sets its index and position; the data source fills it.
class TableViewCell : public Node {
  public:
    static constexpr size_t kNoIndex = static_cast<size_t>(-1);
    static RefPtr<TableViewCell> create() { return eng::create<TableViewCell>(); }

    size_t getIdx() const { return _idx; }
    void setIdx(size_t idx) { _idx = idx; }
    void reset() { _idx = kNoIndex; }

  private:
    size_t _idx = kNoIndex;
};

}  // namespace eng
