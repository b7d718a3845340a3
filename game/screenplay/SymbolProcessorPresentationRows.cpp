// The presentation rows, words 0-37: the typewriter's text, the texture caches, the adventure stage
// and its portrait, Dare's window and the name plate, the mention and obtain windows, the title
// animations, the court's issue label, the screen effects, the splashes, the loading overlay, music
// and sound effects.
//
// A row that finds no play scene, or not the kind it needs (the adventure stage in a court scene,
// the issue label outside one), or no HUD, logs one line, changes nothing and answers as it would
// after doing its work.

#include <map>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/SymbolProcessorRowSupport.h"
#include "game/screenplay/TextEngine.h"
#include "game/stage/CourtScene.h"
#include "game/stage/EffectManager.h"
#include "game/stage/GraphicLayer.h"
#include "game/stage/MultiLayerScene.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"

using namespace symbol_rows;

namespace {

// The frame list that purge adds back right after emptying the caches; the picture below is what
// prepareDare loads.
constexpr const char* kDareSheet = "CHARA_SHEETS/Dare_Set.plist";
constexpr const char* kDarePicture = "CHARA_SHEETS/Dare_Set.png";
// The title character, whose portrait sheets every purge loads again at once.
constexpr const char* kTitleCharacter = "Zefina";

// The background's fade-in; the screenplay goes on when it ends.
constexpr float kBackgroundFadeSeconds = 1.0f;

// The title animations resume typing 2.0 s after they start; the balloon at once.
constexpr float kLogoAnimationWait = 2.0f;
// A wait of zero still goes through continueAfter, so logoAnimation has one way of answering for
// every kind.
constexpr float kFukidashiWait = 0.0f;

// Narration is typed slower than speech.
constexpr float kNarationTextSpeed = 0.2f;
// textMode sets this speed or the narration speed each time it runs, replacing whatever an earlier
// TextSpeed had chosen.
constexpr float kSpeechTextSpeed = 0.05f;

// A word and its delay in seconds per character. The comparison in textSpeed is exact, including
// case.
struct SpeedRow {
    const char* word;
    float seconds;
};
// Seconds per character of "TextSpeed"; any other word is the default speed.
constexpr SpeedRow kTextSpeeds[] = {
    {"SLOW", 0.2f},
    {"MID", 0.1f},
};

// The adventure stage of the running scene; null (logged) in a court scene or outside play.
GraphicLayer* adventureStage(const char* word) {
    // Two cases end in null: no play scene is running, or the play scene has no graphic layer.
    // Callers need just one null check, but must still send their own answer.
    MultiLayerScene* scene = runningPlayScene(word);
    if (!scene) return nullptr;
    GraphicLayer* stage = scene->getGraphicLayer();
    if (!stage) eng::log("%s: expected the adventure stage, found a court scene; nothing changed", word);
    return stage;
}

}  // namespace

// The name is only stored in the GameManager here; the current screenplay simply goes on typing.
void SymbolProcessor::SCPFileName(std::string order) {
    GameManager::getInstance()->setSCPFileName(order);
    callToDelegate(ContinueTyping);
}

// Exactly one answer is sent on either path: at once when there is no adventure stage, otherwise
// by the last step of the fade. Adding an answer at the end of the method would resume typing
// twice.
void SymbolProcessor::background(std::string order) {
    eng::log("symbol processor : background");
    GraphicLayer* stage = adventureStage("Background");
    if (!stage) {
        callToDelegate(ContinueTyping);
        return;
    }
    // The new picture is set before the fade begins, so it is the new background that fades in and
    // not the old one.
    stage->setBackground(order);
    stage->runAction(eng::Sequence::create({eng::FadeIn::create(kBackgroundFadeSeconds).get(),
                                            eng::CallFunc::create([] {
                                                // The callback runs about a second later and
                                                // captures nothing; it fetches the processor through
                                                // getInstance when it is called.
                                                SymbolProcessor::getInstance()->callToDelegate(
                                                    ContinueTyping);
                                            }).get()}));
}

void SymbolProcessor::prepareSingleTexture(std::string order) {
    eng::log("symbol processor : prepare single texture");
    // The order is one path, used as it stands. The method returns while the picture may still be
    // loading, so it does not send ContinueTyping itself.
    loadTexturesAsync({order}, {});
}

void SymbolProcessor::prepareMultiTextures(std::string order) {
    eng::log("symbol processor : prepare multi textures");
    // Commas separate the paths here, unlike the "|" that separates fields in the other commands:
    // "a.png,b.png" gives a batch of two.
    loadTexturesAsync(getSplit(order, ","), {});
}

void SymbolProcessor::prepareCharacter(std::string order) {
    eng::log("symbol processor : prepare character");
    // This is an inclusive last index, not an exclusive bound: a value of 1 yields the two
    // pictures _Set_0 and _Set_1.
    const int last = getTotalNumberOfSpriteSheets(getCharaIntFromStr(order));
    std::vector<std::string> pictures;
    for (int i = 0; i <= last; ++i) pictures.push_back(portraitSheet(order, i, ".png"));
    // The portrait adds its sheets' frames itself when it is made; here only the pictures load.
    loadTexturesAsync(pictures, {});
}

// The first field chooses the family of sheets and the second names the character. "Court|Zefina"
// clears the side-view sheets; any other first field clears the portraits.
void SymbolProcessor::removeCharacterTexture(std::string order) {
    eng::log("symbol processor : remove character texture");
    const std::vector<std::string> fields = getSplit(order, "|");
    const bool court = getField(fields, 0) == "Court";
    const std::string name = getField(fields, 1);
    // The portrait count serves for the side sheets too.
    const int last = getTotalNumberOfSpriteSheets(getCharaIntFromStr(name));
    for (int i = 0; i <= last; ++i) {
        const std::string picture = court ? sideSheet(name, i, ".png") : portraitSheet(name, i, ".png");
        const std::string sheet = court ? sideSheet(name, i, ".plist") : portraitSheet(name, i, ".plist");
        // The key must be the same path the picture was loaded under, which is why it is built
        // with the helper that prepareCharacter also uses for portraits.
        eng::TextureCache::shared().removeTextureForKey(picture);
        eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
        // The answer is tied to the final pass, so typing resumes once, after the last sheet has
        // left both caches. With last at 2 it is sent in the third pass.
        if (i == last) callToDelegate(ContinueTyping);
    }
}

void SymbolProcessor::purge(std::string order) {
    eng::log("symbol processor : purge");
    // Emptying comes first and reloading second; the other way round, the sheets named below could
    // be dropped again straight away.
    eng::Director::shared().purgeCachedData();
    // Dare's frames are put back by a direct call, whereas the title character's sheets go through
    // the asynchronous loader at the end.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kDareSheet);
    const int last = getTotalNumberOfSpriteSheets(getCharaIntFromStr(kTitleCharacter));
    std::vector<std::string> pictures, sheets;
    for (int i = 0; i <= last; ++i) {
        pictures.push_back(portraitSheet(kTitleCharacter, i, ".png"));
        sheets.push_back(portraitSheet(kTitleCharacter, i, ".plist"));
    }
    // Pictures and sheets were pushed in pairs, so equal positions belong to the same portrait
    // sheet. Here the sheets are passed as well, because the purge is followed by no new portrait
    // that would add them.
    loadTexturesAsync(pictures, sheets);
}

// The order is "name|expression". Each early exit answers before it returns, and the normal path
// leaves the answer to setCharacter's callback, so no path may both return early and reach that
// call.
void SymbolProcessor::character(std::string order) {
    eng::log("symbol processor : character");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string name = getField(fields, 0);
    const std::string expression = getField(fields, 1);
    eng::log("character setup : %s : %s", name.c_str(), expression.c_str());
    GraphicLayer* stage = adventureStage("Character");
    if (!stage) {
        callToDelegate(ContinueTyping);
        return;
    }
    const int chara = getCharaIntFromStr(name);
    // Both words are turned into numbers before either is judged. The name is checked first, so a
    // line with two unknown words logs only the name.
    const int exp = getExpIntFromStr(expression);
    // A word outside the lists has no sheets or frames: the portrait on stage stays as it is.
    if (!isKnownCharacter(chara)) {
        eng::log("Character: expected a character's English name, found \"%s\"; nothing changed",
                 name.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    if (!isKnownExpression(exp)) {
        eng::log("Character: expected an expression, found \"%s\"; nothing changed", expression.c_str());
        callToDelegate(ContinueTyping);
        return;
    }
    // The answer is passed in as a callback instead of being sent after the call, which leaves the
    // moment when typing resumes to the stage.
    stage->setCharacter(chara, exp, [] { SymbolProcessor::getInstance()->callToDelegate(ContinueTyping); });
}

void SymbolProcessor::visibleCharacter(std::string order) {
    eng::log("symbol processor : visible character");
    // Only "ON" shows the portrait; every other word, not just "OFF", hides it.
    if (GraphicLayer* stage = adventureStage("VisibleCharacter")) stage->visibleCharacter(order == "ON");
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareDare(std::string order) {
    eng::log("symbol processor : prepare dare");
    // One picture in the first list and no sheets in the second: this command warms the texture
    // cache and adds no frames.
    loadTexturesAsync({kDarePicture}, {});
}

void SymbolProcessor::dare(std::string order) {
    eng::log("symbol processor : dare");
    const int exp = getExpIntFromStr(order);
    eng::log("int Exp = %d", exp);
    // The expression is checked before the HUD is looked up, so an unknown word is logged as such
    // even where no HUD is running.
    if (!isKnownExpression(exp))
        // Dare keeps the expression she has: a word outside the list has no frames.
        eng::log("Dare: expected an expression, found \"%s\"; nothing changed", order.c_str());
    else if (InterfaceLayer* layer = runningHud("Dare"))
        layer->dareStartChangeExp(exp);
    // All the branches above meet here, so a wrong word, a missing HUD and a started change each
    // give one answer. It does not wait for the change of expression to finish.
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::dareWin(std::string order) {
    eng::log("symbol processor : dareWin");
    if (InterfaceLayer* layer = runningHud("DareWin")) {
        // Both words are spelled out, so anything other than "ON" or "OFF" leaves the window as it
        // is.
        if (order == "ON")
            layer->appearDareWin();
        else if (order == "OFF")
            layer->hideDareWin();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::speaker(std::string order) {
    eng::log("symbol processor : speaker");
    // Starting from the character kind means the screenplay can put any name here; just "NONE" and
    // "DARE" are singled out.
    int kind = SPEAKER_CHARA;
    if (order == "NONE")
        kind = SPEAKER_NONE;
    else if (order == "DARE")
        kind = SPEAKER_DARE;
    TextEngine::getInstance()->setSpeaker(kind);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::sideview(std::string order) {
    // Has nothing to do; answering keeps a screenplay that still uses it from waiting for good.
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::namePlate(std::string order) {
    eng::log("symbol processor : namePlate");
    if (InterfaceLayer* layer = runningHud("NamePlate")) {
        // "OFF" is reserved. Any other order is taken literally as the text of the plate, which is
        // also brought into view, so a change of speaker needs no separate command to show it.
        if (order == "OFF") {
            layer->hideNamePlate();
        } else {
            layer->appearNamePlate();
            layer->setNameString(order);
        }
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::refreshLabel(std::string order) {
    eng::log("symbol processor : refresh label");
    // Clearing and answering are two callbacks of one wait. The method itself returns at once, and
    // typing stays held until the second callback sends the answer.
    runWait(
        0.5f, [] { TextEngine::getInstance()->cleanLabel(); }, [this] { callToDelegate(ContinueTyping); });
}

// The order is "picture|side", or "REMOVE" alone to take the window away.
void SymbolProcessor::mentionWindow(std::string order) {
    eng::log("symbol processor : mentionWindow");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string picture = getField(fields, 0);
    if (MultiLayerScene* scene = runningPlayScene("MentionWindow")) {
        if (picture == "REMOVE") {
            scene->removeMentionWindow();
        } else {
            // The RefPtr holds the new sprite until the call below has returned. The side is
            // passed as 0 for "LEFT" and 1 for any other word, so a misspelt side counts as 1.
            eng::RefPtr<eng::Sprite> sprite = eng::Sprite::create(picture);
            scene->presentMentionWindow(sprite, getField(fields, 1) == "LEFT" ? 0 : 1);
        }
    }
    callToDelegate(ContinueTyping);
}

// The order is "ADD|list|key"; any other first field removes the window, and then the list and key
// have no effect.
void SymbolProcessor::obtainWindow(std::string order) {
    eng::log("symbol processor : obtainWindow");
    const std::vector<std::string> fields = getSplit(order, "|");
    const int type = getItemListTypeFromStr(getField(fields, 1));
    const std::string key = getField(fields, 2);
    MultiLayerScene* scene = runningPlayScene("ObtainWindow");
    if (getField(fields, 0) == "ADD") {
        DataManager* data = DataManager::getInstance();
        // The item is recorded and saved before the scene is considered, so the player gets it
        // even when no window can be shown. Moving this under the scene check would tie progress
        // to the display.
        data->obtainItem(type, key);
        data->saveItemMaps();
        // The list is read after the item was obtained, so that the new entry can be found in it.
        // The entry pointer below refers into this local, which therefore has to live until the
        // window has been presented.
        const eng::ValueMap list = data->getItemMapFromType(type);
        const eng::Value* entry = list.find(key);
        // The entry must exist and be a map before asValueMap is used. This test comes ahead of
        // the scene test, so a missing item is logged with or without a scene.
        if (!entry || !entry->isMap())
            eng::log("ObtainWindow: expected the item \"%s\" in list %d, found none; no window shown",
                     key.c_str(), type);
        else if (scene)
            scene->presentObtainWindow(entry->asValueMap(), type);
    } else if (scene) {
        // Removal touches the window only; what an earlier "ADD" saved stays saved.
        scene->removeObtainWindow();
    }
    callToDelegate(ContinueTyping);
}

// The first field picks the animation and the second carries its text, where it has one. The wait
// is chosen by the word and not by the scene, so an unplayed animation takes as long as a played
// one.
void SymbolProcessor::logoAnimation(std::string order) {
    eng::log("symbol processor : logo Animation");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string kind = getField(fields, 0);
    MultiLayerScene* scene = runningPlayScene("LogoAnimation", "the running scene is not one; nothing shown");
    float wait = kLogoAnimationWait;
    if (kind == "Deliberation") {
        if (scene) scene->logoAnimDeliberation();
    } else if (kind == "QED") {
        if (scene) scene->logoAnimQED();
    } else if (kind == "Combine") {
        // The second field is split again, at the comma: "Combine|Knife,Wound" shows the labels
        // "Knife" and "Wound". A comma inside a label would therefore cut it.
        const std::vector<std::string> texts = getSplit(getField(fields, 1), ",");
        if (scene) scene->logoAnimCombineLabels(getField(texts, 0), getField(texts, 1));
    } else if (kind == "Fukidashi") {
        if (scene) scene->logoAnimFukidashi(getField(fields, 1));
        // The balloon alone replaces the two-second default, so typing can go on while it is on
        // screen.
        wait = kFukidashiWait;
    } else {
        // This is the fallback for every kind not named above, including a misspelt one.
        if (scene) scene->logoAnimTessarine();
    }
    continueAfter(wait);
}

void SymbolProcessor::issue(std::string order) {
    eng::log("symbol processor : issue");
    const std::vector<std::string> fields = getSplit(order, "|");
    // The second argument is the text for the log when the running scene is not a court.
    // "ADD|text" presents the label, and any other first field removes it.
    if (CourtScene* scene = runningCourtScene("Issue", kFoundAnotherScene)) {
        if (getField(fields, 0) == "ADD")
            scene->presentIssue(getField(fields, 1));
        else
            scene->removeIssue();
    }
    callToDelegate(ContinueTyping);
}

// The name's index (a name the manager does not know plays effect 0, the white flash), the effect,
// then the wait the manager keeps for it before typing resumes.
void SymbolProcessor::effect(std::string order) {
    eng::log("symbol processor : effect");
    EffectManager* manager = EffectManager::getInstance();
    // The map is held in a local so that find and end below are taken from the same object and can
    // be compared.
    const std::map<std::string, int> names = manager->getEffectNameIntMap();
    const auto found = names.find(order);
    // An unknown name and the name stored with 0 both arrive at index 0, so from here on they are
    // treated alike.
    const int index = found == names.end() ? 0 : found->second;
    eng::log("method key = %d", index);
    manager->callEffect(index);
    // The waits run parallel to the effect indexes. The bounds are tested before the lookup: with
    // three waits, index 2 uses the last one and index 3 resumes after 0.0 seconds.
    const std::vector<float> waits = manager->getDelayVector();
    continueAfter(index >= 0 && static_cast<size_t>(index) < waits.size() ? waits[static_cast<size_t>(index)]
                                                                          : 0.0f);
}

// The order is either a picture to show or the word "REMOVE". The gray and inverted commands below
// also remove through removeSplash, so any of the three can take away what another has set.
void SymbolProcessor::splash(std::string order) {
    eng::log("symbol processor : splash");
    if (MultiLayerScene* scene = runningPlayScene("Splash")) {
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setSplash(order);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::graySplash(std::string order) {
    eng::log("symbol processor : gray splash");
    // The scene is looked up by the command's own name so that a log line points at the right row
    // of the screenplay.
    if (MultiLayerScene* scene = runningPlayScene("GraySplash")) {
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setGraySplash(order);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::invertSplash(std::string order) {
    eng::log("symbol processor : invert splash");
    // Same pattern as the plain splash; only the setter differs, and the picture name is passed on
    // unchanged.
    if (MultiLayerScene* scene = runningPlayScene("InvertSplash")) {
        if (order == "REMOVE")
            scene->removeSplash();
        else
            scene->setInvertSplash(order);
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::captureSplash(std::string order) {
    // The order is a key, not a path: DataManager turns it into the path of the capture. The
    // lookup is skipped when there is no play scene.
    if (MultiLayerScene* scene = runningPlayScene("CaptureSplash"))
        scene->setCaptureSplash(DataManager::getInstance()->getCapturePath(order));
    callToDelegate(ContinueTyping);
}

// The picture is read from the second field in both cases, so even an uncoloured change needs a
// first field: "GRAY|a.png" is gray, while "a.png" alone puts the picture where the mode is
// expected.
void SymbolProcessor::changeSplash(std::string order) {
    eng::log("symbol processor : change splash");
    const std::vector<std::string> fields = getSplit(order, "|");
    if (MultiLayerScene* scene = runningPlayScene("ChangeSplash")) {
        if (getField(fields, 0) == "GRAY")
            scene->changeSplashGray(getField(fields, 1));
        else
            scene->changeSplash(getField(fields, 1));
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::fadeOutSplash(std::string order) {
    // The answer follows directly, without waiting for the fade. A screenplay that needs the
    // splash gone before the next text has to add a Pause.
    if (MultiLayerScene* scene = runningPlayScene("FadeOutSplash")) scene->fadeOutSplash();
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::riviziSplash(std::string order) {
    eng::log("symbol processor : orchid splash");
    // The order is a number here, not a picture name, and is handed to the scene as read.
    if (MultiLayerScene* scene = runningPlayScene("RiviziSplash")) scene->setRiviziSplash(readInt(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::splashPointer(std::string order) {
    eng::log("symbol processor : splash pointer");
    // The order is a position in text form, converted before it reaches the scene.
    if (MultiLayerScene* scene = runningPlayScene("SplashPointer"))
        scene->pointerForSplash(getPositionFromStr(order));
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::nowLoading(std::string order) {
    eng::log("symbol processor : now loading");
    if (MultiLayerScene* scene = runningPlayScene("NowLoading")) {
        // Only "START" raises the overlay; any other word ends it, so a typing mistake cannot
        // leave it standing.
        if (order == "START")
            scene->startNowLoading();
        else
            scene->endNowLoading();
    }
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::prepareCaption(std::string order) {
    eng::log("symbol processor : prepare caption");
    // The caption is only stored at this point; nothing is drawn by this command.
    DataManager::getInstance()->setCapStr(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::pause(std::string order) {
    eng::log("symbol processor : pause");
    // The sole answer comes from continueAfter. A ContinueTyping sent here as well would cancel
    // the purpose of the pause.
    continueAfter(readWaitSeconds("Pause", order));
}

void SymbolProcessor::textMode(std::string order) {
    eng::log("symbol processor : text mode");
    // The spelling "Naration" is the word the comparison expects; every other word, "Narration"
    // included, selects speech.
    const bool naration = order == "Naration";
    if (InterfaceLayer* layer = runningHud("TextMode")) layer->changeLabelMode(naration ? 0 : 1);
    // The engine's mode and speed are set even without a HUD, so typing follows the chosen mode in
    // any scene. A TextSpeed meant to last must come after TextMode, which overwrites the speed.
    TextEngine::getInstance()->setNarationMode(naration);
    TextEngine::getInstance()->setTextSpeed(naration ? kNarationTextSpeed : kSpeechTextSpeed);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::textColor(std::string order) {
    eng::log("symbol processor : text color");
    ColorManager* colors = ColorManager::getInstance();
    const int index = getIndexByFactorFromVec(order, colors->getColorNameVector());
    // Unknown words show up as an index at or past the end of the palette. Returning here keeps
    // such an index away from getColor.
    if (index >= COLOR_INDEX_COUNT) {
        eng::log("TextColor: expected a palette colour name, found \"%s\"; the text colour stays as it is",
                 order.c_str());
        continueAfter(0.1f);
        return;
    }
    // Captured by value below, because the callback may run after this method has returned and its
    // locals are gone.
    const eng::Color3B color = colors->getColor(index).rgb();
    runWait(
        0.1f, [color] { TextEngine::getInstance()->setTextColor(color); },
        [this] { callToDelegate(ContinueTyping); });
}

void SymbolProcessor::textSize(std::string order) {
    eng::log("symbol processor : text size");
    // The size word is passed through unparsed; its meaning is left to the interface layer.
    if (InterfaceLayer* layer = runningHud("TextSize")) layer->changeFontSize(order);
    callToDelegate(ContinueTyping);
}

void SymbolProcessor::textSpeed(std::string order) {
    // Each command starts again from the default and not from the current speed, so "MID" gives
    // 0.1 whatever was set before, and any unlisted word works as a reset.
    float seconds = TextEngine::kDefaultTextSpeed;
    for (const SpeedRow& row : kTextSpeeds)
        if (order == row.word) seconds = row.seconds;
    TextEngine::getInstance()->setTextSpeed(seconds);
    callToDelegate(ContinueTyping);
}

// The order is "operation|file". The operations are compared exactly, and one that matches none
// falls through to the answer, so the music keeps its state and the screenplay goes on.
void SymbolProcessor::music(std::string order) {
    eng::log("symbol processor : Music");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string operation = getField(fields, 0);
    const std::string file = getField(fields, 1);
    eng::Audio& audio = eng::Audio::shared();
    if (operation == "PREPARE")
        audio.preloadBackgroundMusic(file);
    else if (operation == "PLAY")
        audio.playBackgroundMusic(file, true);
    else if (operation == "STOP")
        audio.stopBackgroundMusic(false);
    else if (operation == "PAUSE")
        audio.pauseBackgroundMusic();
    else if (operation == "RESUME")
        audio.resumeBackgroundMusic();
    callToDelegate(ContinueTyping);
}

// The order is "operation|file", as for music, but with PREPARE, PLAY and STOP only. The command
// answers as soon as the sound has been started and does not wait for it to end.
void SymbolProcessor::sound(std::string order) {
    eng::log("symbol processor : Sound");
    const std::vector<std::string> fields = getSplit(order, "|");
    const std::string operation = getField(fields, 0);
    const std::string file = getField(fields, 1);
    eng::Audio& audio = eng::Audio::shared();
    if (operation == "PREPARE") {
        audio.preloadEffect(file);
    } else if (operation == "PLAY") {
        const unsigned id = audio.playEffect(file, false, 1.0f, 0.0f, 1.0f);
        // STOP finds the sound by file name through this map, so it must be given the same string
        // as PLAY. One id is kept per file: a second PLAY replaces the first, and STOP then
        // reaches the newer one.
        soundIdMap[file] = id;
        eng::log("registered sound Id = %u", id);
    } else if (operation == "STOP") {
        // A file never played is entered with id 0, which stops nothing.
        audio.stopEffect(soundIdMap[file]);
    }
    callToDelegate(ContinueTyping);
}
