#include "game/hud/BackLogLayer.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kBackdrop = "black.png";
constexpr uint8_t kBoxOpacity = 196;
// The view spans y 160-704: above the close button's row, up to 16 below the top.
constexpr float kViewHeight = 544;
constexpr float kViewBottom = 160;
// The text as the message box shows it.
constexpr const char* kMessageFont = "FONTS/AozoraMinchoRegular.ttf";
constexpr float kMessageFontSize = 48;
constexpr float kTextWidth = 634;
constexpr float kTextHeight = 112;
constexpr float kLineHeight = 56;

}  // namespace

eng::RefPtr<BackLogLayer> BackLogLayer::createBackLogLayer(const std::vector<std::string>& lines) {
    auto layer = create();
    if (layer) layer->setup(lines);
    return layer;
}

void BackLogLayer::setup(const std::vector<std::string>& lines) {
    const eng::Size win = eng::Director::shared().getWinSize();
    auto backdrop = eng::Sprite::create(kBackdrop);
    backdrop->setOpacity(kBoxOpacity);
    backdrop->setPosition(win.width / 2, win.height / 2);
    addChild(backdrop.get());

    auto view = eng::ScrollView::create(eng::Size(kBoxWidth, kViewHeight));
    view->setDirection(eng::ScrollView::Direction::Vertical);
    view->setAnchorPoint({0.5f, 0.5f});
    view->setPosition(win.width / 2, kViewBottom + kViewHeight / 2);
    view->setBounceable(true);
    // Resizing keeps the content's top at the view's top: the window opens on the oldest line.
    view->setInnerContainerSize(eng::Size(kBoxWidth, kContentHeight));
    addChild(view.get());
    _scrollView = view.get();

    // The content has room for 20; a longer list shows its newest 20.
    size_t first = 0;
    if (lines.size() > kMaxEntries) {
        eng::log("BackLogLayer: %zu lines, room for %zu; the oldest are left out", lines.size(), kMaxEntries);
        first = lines.size() - kMaxEntries;
    }
    eng::Node* content = view->getContainer();
    for (size_t i = first; i < lines.size(); ++i) {
        const float y = kContentHeight - kBoxHeight / 2 - kBoxStep * static_cast<float>(i - first);
        auto box = UtilityManager::getInstance()->createColoredSprite(eng::Rect(0, 0, kBoxWidth, kBoxHeight),
                                                                      lgp_lightgreen_3);
        box->setOpacity(kBoxOpacity);
        box->setPosition(kBoxWidth / 2, y);
        content->addChild(box.get());

        // White whatever colour the line was typed in.
        auto text = eng::Label::createWithTTF(lines[i], kMessageFont, kMessageFontSize,
                                              eng::Size(kTextWidth, kTextHeight), eng::TextHAlignment::LEFT,
                                              eng::TextVAlignment::TOP);
        text->setLineBreakWithoutSpace(true);
        text->setLineHeight(kLineHeight);
        text->setTextColor(eng::Color4B::WHITE);
        text->setPosition(box->getPosition());
        content->addChild(text.get());
    }

    setupCloseBtn();
}
