#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/widgets/TableView.h"

// The chapter list over the title: every screenplay of "EpisodeList.plist" under its title from
// "EpisodeNameList.plist", and a close button. Picking a row deletes the auto-save files, grants
// what the story gave before that screenplay and enters it through the intermediate scene. While
// the panel is open it swallows every touch that its list and button do not take.
class EpisodeSelectionLayer : public eng::Layer,
                              public eng::TableViewDataSource,
                              public eng::TableViewDelegate {
  public:
    static eng::RefPtr<EpisodeSelectionLayer> create();

    ~EpisodeSelectionLayer() override;
    bool init() override;
    void cleanup() override;

    eng::Size tableCellSizeForIndex(eng::TableView* table, size_t idx) override;
    eng::RefPtr<eng::TableViewCell> tableCellAtIndex(eng::TableView* table, size_t idx) override;
    size_t numberOfCellsInTableView(eng::TableView* table) override;
    void tableCellTouched(eng::TableView* table, eng::TableViewCell* cell) override;

    // Enter `scpFileName` in the adventure scene / the court scene.
    void startEpisode(const std::string& scpFileName);
    void startCourt(const std::string& scpFileName);

    // The close button's handler.
    void btnPushedClose(eng::Ref* sender);

    static constexpr float kRowHeight = 96;
    static constexpr float kListWidth = 722;
    static constexpr float kCloseFade = 0.3f;
    static constexpr float kLeaveFade = 1.0f;

  private:
    eng::ValueVector episodeList;
    eng::ValueMap episodeNameMap;
    eng::RefPtr<eng::TouchListener> _touchGuard;
};
