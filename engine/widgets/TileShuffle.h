#pragma once

#include <cstdint>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/widgets/GridNode.h"

namespace eng {

// Over its duration, moves every tile of a GridNode to another tile's place, by a shuffle that
// depends only on the seed (SmallRandom, so every run and platform shuffles alike). At the end the
// tiles stay at their shuffled places. The reverse moves them from the shuffled places back home,
// and at its end the grid is switched off, so the children draw normally again.
//
// Two effects may run on one grid at once: each writes every tile offset each frame, so the one
// stepped later wins that frame, and the grid is switched off only by a reverse that finishes.
// On a target that is not a GridNode the effect does nothing (and logs it).
class TileShuffle : public ActionInterval {
  public:
    static RefPtr<TileShuffle> create(float duration, TileGridSize gridSize, uint32_t seed);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;
    // The reverse with its own type, for building sequences.
    RefPtr<TileShuffle> reversed() const;

    bool isBackwards() const { return _backwards; }
    const TileGridSize& getGridSize() const { return _gridSize; }
    uint32_t getSeed() const { return _seed; }
    // Where the shuffle sends each tile: for tile index k (row by row from the bottom), the index of
    // the place it ends at. Filled when the effect starts.
    const std::vector<int>& getDestinations() const { return _destinations; }

  private:
    TileGridSize _gridSize;
    uint32_t _seed = 0;
    bool _backwards = false;
    GridNode* _grid = nullptr;  // the target; kept alive by the action manager
    std::vector<int> _destinations;
};

}  // namespace eng
