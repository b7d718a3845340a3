/*
 * Keeps a rectangle cut into equal tiles and one offset per tile, stored row by row in a flat
 * vector. activateGrid sizes that vector, setTileOffset and getTileOffset index into it, and
 * deactivateGrid zeroes it without changing its size.
 */
#include "engine/widgets/GridNode.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace eng {

bool GridNode::init() {
    Size win = Director::shared().getWinSize();
    _gridRect = Rect(0, 0, win.width, win.height);
    return true;
}

Size GridNode::getTileSize() const {
    return {_gridRect.size.width / static_cast<float>(_gridSize.x),
            _gridRect.size.height / static_cast<float>(_gridSize.y)};
}

Rect GridNode::getTileRect(int i, int j) const {
    Size t = getTileSize();
    return {_gridRect.origin.x + t.width * static_cast<float>(i),
            _gridRect.origin.y + t.height * static_cast<float>(j), t.width, t.height};
}

Vec2 GridNode::getTileOffset(int i, int j) const {
    if (i < 0 || j < 0 || i >= _gridSize.x || j >= _gridSize.y || _offsets.empty()) return {};
    // In a 4 by 3 grid, tile (1, 2) is at index 2 * 4 + 1 = 9.
    return _offsets[static_cast<size_t>(j * _gridSize.x + i)];
}

void GridNode::activateGrid(TileGridSize size) {
    size.x = std::max(size.x, 1);
    size.y = std::max(size.y, 1);
    auto count = static_cast<size_t>(size.x) * static_cast<size_t>(size.y);
    // A new node already has a 1 by 1 grid size but no offsets, so the count is compared too;
    // otherwise a 1 by 1 request would leave the vector empty.
    if (!(size == _gridSize) || _offsets.size() != count) {
        _gridSize = size;
        _offsets.assign(count, Vec2());
    }
    _active = true;
}

void GridNode::setTileOffset(int i, int j, Vec2 offset) {
    if (i < 0 || j < 0 || i >= _gridSize.x || j >= _gridSize.y || _offsets.empty()) return;
    _offsets[static_cast<size_t>(j * _gridSize.x + i)] = offset;
}

void GridNode::deactivateGrid() {
    _active = false;
    std::fill(_offsets.begin(), _offsets.end(), Vec2());
}

}  // namespace eng
