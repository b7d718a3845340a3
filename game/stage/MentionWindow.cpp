/*
 * Builds a small framed window around one picture. The factory makes the layer and runs its init
 * step, which stacks a frame, a mat and the picture, all centred on the same point. The caller's
 * sprite is not copied: it is rescaled or cropped itself and becomes a child of the window.
 */
#include "game/stage/MentionWindow.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/state/ColorManager.h"
#include "game/state/UtilityManager.h"

namespace {

// The lighter mat the picture lies on, inside the frame.
constexpr float kMatSide = MentionWindow::kPictureSide;

}  // namespace

eng::RefPtr<MentionWindow> MentionWindow::createMentionWindow(eng::Sprite* picture) {
    eng::RefPtr<MentionWindow> window(new MentionWindow());
    // A failed init drops the half-built window, so callers have to test for null.
    if (!window->initWithPicture(picture)) return nullptr;
    return window;
}

bool MentionWindow::initWithPicture(eng::Sprite* shown) {
    if (!eng::Layer::init()) return false;
    if (!shown) {
        eng::log("MentionWindow: expected a picture, found none");
        return false;
    }
    setContentSize(eng::Size(kWindowSide, kWindowSide));
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.5f, 0.5f});
    const eng::Vec2 centre(kWindowSide / 2, kWindowSide / 2);

    UtilityManager* utility = UtilityManager::getInstance();
    eng::RefPtr<eng::Sprite> frame =
        utility->createColoredSprite(eng::Rect(0, 0, kWindowSide, kWindowSide), ydb_yellow_4);
    frame->setPosition(centre);
    addChild(frame);
    eng::RefPtr<eng::Sprite> mat =
        utility->createColoredSprite(eng::Rect(0, 0, kMatSide, kMatSide), ydb_yellow_5);
    mat->setPosition(centre);
    addChild(mat);

    const eng::Rect shownRect = shown->getTextureRect();
    const eng::Size size = shownRect.size;
    if (size.width == size.height) {
        // A 320 x 320 picture gets scale 0.5; one without a size is left alone, as it would divide
        // by zero.
        if (size.width > 0) shown->setScale(kPictureSide / size.width);
    } else {
        // The middle of the picture, never reaching outside it: a side shorter than the window
        // is shown whole.
        const float w = std::min(kPictureSide, size.width);
        const float h = std::min(kPictureSide, size.height);
        const float x = std::max(0.f, (size.width - kPictureSide) / 2);
        const float y = std::max(0.f, (size.height - kPictureSide) / 2);
        // A 400 x 300 picture shows 160 x 160 from offset (120, 70), a 100 x 300 one 100 x 160
        // from (0, 70). The offset is added to the present origin because the sprite may already
        // show just a part of its texture.
        shown->setTextureRect(eng::Rect(shownRect.origin.x + x, shownRect.origin.y + y, w, h));
    }
    shown->setPosition(centre);
    picture = shown;
    addChild(shown);
    return true;
}
