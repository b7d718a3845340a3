#pragma once

#include <vector>

#include "engine/scene/Node.h"

namespace eng {

// Number of tiles across (x) and up (y).
struct TileGridSize {
    int x = 1, y = 1;
    constexpr bool operator==(const TileGridSize&) const = default;
};

// A node whose children can be drawn cut into tiles. While the grid is active, the backend draws
// the children into the grid rectangle (getGridRect(), in this node's coordinates; the whole window
// by default) and then draws each tile (column i, row j counted from the bottom-left) from its
// place getTileRect(i, j) moved by getTileOffset(i, j). Inactive, the children draw as usual.
// Tile effects (TileShuffle) drive the grid; the node itself never changes it.
class GridNode : public Node {
  public:
    static RefPtr<GridNode> create() { return eng::create<GridNode>(); }
    bool init() override;

    void setGridRect(const Rect& r) { _gridRect = r; }
    const Rect& getGridRect() const { return _gridRect; }

    bool isGridActive() const { return _active; }
    const TileGridSize& getGridSize() const { return _gridSize; }
    Size getTileSize() const;
    Rect getTileRect(int i, int j) const;
    // Offsets in points, row by row from the bottom: index j * getGridSize().x + i.
    const std::vector<Vec2>& getTileOffsets() const { return _offsets; }
    Vec2 getTileOffset(int i, int j) const;

    // Used by tile effects. Activating with another size resets every offset to zero; a size below
    // one tile is raised to one.
    void activateGrid(TileGridSize size);
    void setTileOffset(int i, int j, Vec2 offset);
    // Back to normal drawing; offsets are cleared.
    void deactivateGrid();

  private:
    Rect _gridRect;
    TileGridSize _gridSize;
    std::vector<Vec2> _offsets;
    bool _active = false;
};

}  // namespace eng
