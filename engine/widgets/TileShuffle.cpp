/*
 * Moves grid tiles to shuffled places, or back again when the effect runs backwards. Starting the
 * effect finds the grid, draws the permutation from the seed and switches the grid on; each update
 * then turns the permutation into offsets scaled by progress. Both directions redraw the same
 * permutation, so they meet at the same places.
 */
#include "engine/widgets/TileShuffle.h"

#include <algorithm>
#include <numeric>

#include "engine/actions/ActionHelpers.h"
#include "engine/base/Log.h"
#include "engine/widgets/SmallRandom.h"

namespace eng {

RefPtr<TileShuffle> TileShuffle::create(float duration, TileGridSize gridSize, uint32_t seed) {
    RefPtr<TileShuffle> a(new TileShuffle());
    a->initWithDuration(action_helpers::checkedDuration(duration, "tile shuffle"));
    // At least one tile each way, so the permutation is not empty and update can divide by the
    // width.
    a->_gridSize = {std::max(gridSize.x, 1), std::max(gridSize.y, 1)};
    a->_seed = seed;
    return a;
}

RefPtr<Action> TileShuffle::clone() const {
    RefPtr<TileShuffle> a = create(_duration, _gridSize, _seed);
    a->_backwards = _backwards;
    return a;
}

RefPtr<Action> TileShuffle::reverse() const {
    return reversed();
}

RefPtr<TileShuffle> TileShuffle::reversed() const {
    RefPtr<TileShuffle> a = create(_duration, _gridSize, _seed);
    a->_backwards = !_backwards;
    return a;
}

void TileShuffle::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _grid = dynamic_cast<GridNode*>(target);
    if (!_grid) {
        if (target) log("tile shuffle: expected a grid node as target, found another node; no effect");
        return;
    }
    auto count = static_cast<size_t>(_gridSize.x) * static_cast<size_t>(_gridSize.y);
    _destinations.resize(count);
    std::iota(_destinations.begin(), _destinations.end(), 0);
    // Fisher-Yates with our own generator: the same seed gives the same shuffle everywhere.
    SmallRandom rng(_seed);
    // Each pass settles place k - 1; the last remaining one needs no draw.
    for (size_t k = count; k > 1; --k) {
        size_t pick = rng.nextBelow(static_cast<uint32_t>(k));
        std::swap(_destinations[k - 1], _destinations[pick]);
    }
    _grid->activateGrid(_gridSize);
}

void TileShuffle::update(float t) {
    if (!_grid) return;
    // Repeated every frame, because another effect's finished reverse may have switched the grid
    // off meanwhile.
    _grid->activateGrid(_gridSize);
    float share = _backwards ? 1.f - t : t;
    Size tile = _grid->getTileSize();
    for (int j = 0; j < _gridSize.y; ++j) {
        for (int i = 0; i < _gridSize.x; ++i) {
            // Example on a grid 4 wide: tile (1, 1) has index 5; if that entry is 14, its place is
            // column 2, row 3, so the full offset is one tile right and two up.
            int dest = _destinations[static_cast<size_t>(j * _gridSize.x + i)];
            float dx = static_cast<float>(dest % _gridSize.x - i) * tile.width;
            float dy = static_cast<float>(dest / _gridSize.x - j) * tile.height;
            _grid->setTileOffset(i, j, Vec2(dx, dy) * share);
        }
    }
    if (_backwards && t >= 1.f) _grid->deactivateGrid();
}

}  // namespace eng
