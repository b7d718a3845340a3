// Builders of a play scene and a court stage from the words a screenplay would use for them.
// No command calls them; tools and tests build scenes the way a screenplay names them.

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/Character.h"
#include "game/stage/CourtGraphicLayer.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/stage/SideView.h"

namespace {

// The five words: kind, interface mode, character, expression, background.
constexpr size_t kSceneWordCount = 5;
// The side-view pose and portrait expression the places start with (Plain, Basic).
constexpr int kFirstPose = 0;
constexpr int kFirstExpression = 0;
// The two sides are passed as the isRight argument of SideView::createSideView.
constexpr int kLeftSide = 0;
constexpr int kRightSide = 1;

}  // namespace

// Reads the words by position: kind, interface mode, character, expression, background. Words past
// the fifth are logged but otherwise ignored. The result is null when there are too few words,
// when the kind does not convert to 0, or when either layer fails to build, so callers must test
// it.
eng::RefPtr<MultiLayerScene> SymbolProcessor::getMultiLayerSceneFromOrderVec(
    const std::vector<std::string>& orderVec) const {
    for (size_t i = 0; i < orderVec.size(); ++i) eng::log("orderVec.at(%zu) = %s", i, orderVec[i].c_str());
    if (orderVec.size() < kSceneWordCount) {
        eng::log("scene from words: expected %zu words, found %zu; no scene", kSceneWordCount,
                 orderVec.size());
        return nullptr;
    }
    if (getSceneIntFromStr(orderVec[0]) != 0) return nullptr;
    const int mode = getInterfaceIntFromStr(orderVec[1]);
    eng::RefPtr<InterfaceLayer> hud = InterfaceLayer::createInterfaceLayer(mode);
    // The character word picks the overload. With "None" the stage is built from the background
    // alone and the expression word is never converted.
    eng::RefPtr<GraphicLayer> stage =
        orderVec[2] == "None" ? GraphicLayer::createGraphicLayer(orderVec[4])
                              : GraphicLayer::createGraphicLayer(orderVec[4], getCharaIntFromStr(orderVec[2]),
                                                                 getExpIntFromStr(orderVec[3]));
    if (!hud || !stage) {
        eng::log("scene from words: the stage or the HUD could not be built; no scene");
        return nullptr;
    }
    // The local references hold both layers until this call returns, so the raw pointers stay
    // valid while the scene is put together.
    return MultiLayerScene::createWithLayers(stage.get(), hud.get());
}

// Turns up to three character names into views, then hands them over with the position and court
// type unchanged. The name "NULL" leaves a place empty, which reaches the layer as a null pointer.
eng::RefPtr<CourtGraphicLayer> SymbolProcessor::createCourtGraphicLayerFromName(const std::string& left,
                                                                                const std::string& center,
                                                                                const std::string& right,
                                                                                int position,
                                                                                int courtType) const {
    // The explicit return type is needed because the two returns differ: a null pointer here, a
    // view below.
    const auto side = [this](const std::string& name, int isRight) -> eng::RefPtr<SideView> {
        if (name == "NULL") return nullptr;
        return SideView::createSideView(getCharaIntFromStr(name), kFirstPose, isRight);
    };
    eng::RefPtr<SideView> leftView = side(left, kLeftSide);
    eng::RefPtr<SideView> rightView = side(right, kRightSide);
    eng::RefPtr<Character> centre =
        center == "NULL" ? nullptr : Character::createChara(getCharaIntFromStr(center), kFirstExpression);
    return CourtGraphicLayer::createCourtGraphicLayer(leftView.get(), rightView.get(), centre.get(), position,
                                                      courtType);
}
