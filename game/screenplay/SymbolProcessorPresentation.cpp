// Commands on the typewriter's text, the texture caches, music and sound effects.

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/screenplay/TextEngine.h"
#include "game/state/ColorManager.h"
#include "game/state/DataManager.h"
#include "game/state/GameManager.h"
#include "game/state/UtilityManager.h"

namespace {

// This sheet and the picture below are two halves of one set: purge adds the frames from the
// sheet, while prepareDare loads the picture.
constexpr const char* kDareSheet = "CHARA_SHEETS/Dare_Set.plist";
constexpr const char* kDarePicture = "CHARA_SHEETS/Dare_Set.png";
// The title character, whose portrait sheets every purge loads again at once.
constexpr const char* kTitleCharacter = "Zefina";

// "CHARA_SHEETS/<name>/<name>_Set_<i>" + extension: a portrait sheet of a character.
std::string portraitSheet(const std::string& name, int index, const char* extension) {
    // The name goes in twice, as the folder and as the file's prefix: "Zefina", 0 and ".png" give
    // "CHARA_SHEETS/Zefina/Zefina_Set_0.png". Loading and removal both build their paths here, so
    // a texture is removed under the same string it was loaded with.
    return "CHARA_SHEETS/" + name + "/" + name + "_Set_" + std::to_string(index) + extension;
}

// "SIDE_SHEETS/<name>/<name>_Side_Set_<i>" + extension: a side-view sheet of a character.
std::string sideSheet(const std::string& name, int index, const char* extension) {
    // "Zefina", 1 and ".plist" give "SIDE_SHEETS/Zefina/Zefina_Side_Set_1.plist".
    return "SIDE_SHEETS/" + name + "/" + name + "_Side_Set_" + std::to_string(index) + extension;
}

// One row pairs a word of the screenplay with its typing delay; the word is compared exactly, so
// "slow" does not match "SLOW".
struct SpeedRow {
    const char* word;
    float seconds;
};
// Seconds per character of "TextSpeed"; any other word is the default speed.
constexpr SpeedRow kTextSpeeds[] = {
    {"SLOW", 0.2f},
    {"MID", 0.1f},
};

}  // namespace

void SymbolProcessor::SCPFileName(std::string order) {
    GameManager::getInstance()->setSCPFileName(order);
    callToDelegate(ContinueTyping);
}

// The whole order is taken as one path, with no splitting at commas. No ContinueTyping is sent
// from here, since the loading is asynchronous and has only been started when this method returns.
void SymbolProcessor::prepareSingleTexture(std::string order) {
    eng::log("symbol processor : prepare single texture");
    loadTexturesAsync({order}, {});
}

void SymbolProcessor::prepareMultiTextures(std::string order) {
    eng::log("symbol processor : prepare multi textures");
    // "a.png,b.png" becomes two paths in one loading call, so the pictures form a single batch.
    loadTexturesAsync(getSplit(order, ","), {});
}

void SymbolProcessor::prepareCharacter(std::string order) {
    eng::log("symbol processor : prepare character");
    // The value serves as the last index, inclusive: with 2 the loop collects the sheets _Set_0,
    // _Set_1 and _Set_2.
    const int last = getTotalNumberOfSpriteSheets(getCharaIntFromStr(order));
    std::vector<std::string> pictures;
    for (int i = 0; i <= last; ++i) pictures.push_back(portraitSheet(order, i, ".png"));
    // The portrait adds its sheets' frames itself when it is made; here only the pictures load.
    loadTexturesAsync(pictures, {});
}

// The order is "Court|name" for the side-view sheets; any other first field selects the portrait
// sheets of that name.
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
        // Picture and frames live in separate caches, so both are dropped for each index; frames
        // left behind would still refer to the removed picture.
        eng::TextureCache::shared().removeTextureForKey(picture);
        eng::SpriteFrameCache::shared().removeSpriteFramesFromFile(sheet);
        if (i == last) callToDelegate(ContinueTyping);
    }
}

void SymbolProcessor::purge(std::string order) {
    eng::log("symbol processor : purge");
    // The purge has to come before the reloading below; run afterwards, it could throw out what
    // had just been loaded.
    eng::Director::shared().purgeCachedData();
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(kDareSheet);
    const int last = getTotalNumberOfSpriteSheets(getCharaIntFromStr(kTitleCharacter));
    std::vector<std::string> pictures, sheets;
    for (int i = 0; i <= last; ++i) {
        pictures.push_back(portraitSheet(kTitleCharacter, i, ".png"));
        sheets.push_back(portraitSheet(kTitleCharacter, i, ".plist"));
    }
    // Both lists are filled in the same loop, so entry i of the pictures and entry i of the sheets
    // describe the same portrait sheet. Keep them in step if either one changes.
    loadTexturesAsync(pictures, sheets);
}

void SymbolProcessor::prepareDare(std::string order) {
    eng::log("symbol processor : prepare dare");
    loadTexturesAsync({kDarePicture}, {});
}

void SymbolProcessor::speaker(std::string order) {
    eng::log("symbol processor : speaker");
    // A character is the default: any word other than "NONE" and "DARE", a name for example,
    // counts as a character speaking.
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

void SymbolProcessor::refreshLabel(std::string order) {
    eng::log("symbol processor : refresh label");
    // The answer is handed to runWait together with the clearing. Sent directly from here, it
    // would let typing resume without waiting for the label to be emptied.
    runWait(0.5f, [] { TextEngine::getInstance()->cleanLabel(); },
            [this] { callToDelegate(ContinueTyping); });
}

void SymbolProcessor::prepareCaption(std::string order) {
    eng::log("symbol processor : prepare caption");
    DataManager::getInstance()->setCapStr(order);
    callToDelegate(ContinueTyping);
}

// The order is the number of seconds to hold the typewriter, read as a double and narrowed to the
// float that continueAfter is given.
void SymbolProcessor::pause(std::string order) {
    eng::log("symbol processor : pause");
    continueAfter(static_cast<float>(readDouble(order)));
}

void SymbolProcessor::textColor(std::string order) {
    eng::log("symbol processor : text color");
    ColorManager* colors = ColorManager::getInstance();
    const int index = getIndexByFactorFromVec(order, colors->getColorNameVector());
    // An index at or beyond COLOR_INDEX_COUNT stands for a word with no palette colour. The test
    // must stay ahead of getColor, which is then asked only for indexes below the count.
    if (index >= COLOR_INDEX_COUNT) {
        eng::log("TextColor: expected a palette colour name, found \"%s\"; the text colour stays as it is",
                 order.c_str());
        // The wait equals the one for a known colour, so a wrong word does not change the pace of
        // the screenplay.
        continueAfter(0.1f);
        return;
    }
    // The colour is looked up now and captured by value, so the delayed callback does not depend
    // on this method's locals.
    const eng::Color3B color = colors->getColor(index).rgb();
    runWait(0.1f, [color] { TextEngine::getInstance()->setTextColor(color); },
            [this] { callToDelegate(ContinueTyping); });
}

void SymbolProcessor::textSpeed(std::string order) {
    // The default stands unless a row matches: "SLOW" ends with 0.2, while "FAST" matches no row
    // and restores the default speed.
    float seconds = TextEngine::kDefaultTextSpeed;
    for (const SpeedRow& row : kTextSpeeds)
        if (order == row.word) seconds = row.seconds;
    TextEngine::getInstance()->setTextSpeed(seconds);
    callToDelegate(ContinueTyping);
}

// The order is "operation|file", as in "PLAY|theme.mp3". STOP, PAUSE and RESUME act on the
// background music as a whole and ignore the file. An unknown operation touches nothing, yet the
// command still answers.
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
        // The id is kept under the file name because STOP names the file, not the id. Playing the
        // same file again overwrites the entry: after ids 7 and 8, STOP acts on 8.
        soundIdMap[file] = id;
        eng::log("registered sound Id = %u", id);
    } else if (operation == "STOP") {
        // A file never played is entered with id 0, which stops nothing.
        audio.stopEffect(soundIdMap[file]);
    }
    callToDelegate(ContinueTyping);
}
