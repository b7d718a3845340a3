#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "game/screenplay/ContinuationCode.h"
#include "game/screenplay/ScreenplayLines.h"
#include "game/screenplay/SymbolProcessorDelegate.h"

class CourtGraphicLayer;
class MultiLayerScene;

// The interpreter of the screenplay's 108 inline command words.
//
// The typewriter cuts a command out of a line, registers itself as the delegate and calls
// symbolCall(symbol, order). The word's position in symbolCallTable selects the handler, which
// acts and answers once through callToDelegate with a ContinuationCode: at once, after a timed
// wait on the interpreter, or from a completion (a texture load, a screen capture). A word that is
// not in the table is logged and answered ContinueTyping, so the line goes on.
//
// It belongs to no scene: it is a node only so that its timed waits can run on the engine's global
// action manager with the interpreter as target. They are not paused with the typewriter and they
// outlive scene changes. Created on first use, never destroyed.
//
// Argument syntax: the order text is split at "|" into fields and a list field at "," into items
// (getSplit). Fields are read by position; a field or item the command does not carry reads as
// empty text. Keywords compare exactly, case included.
//
// The handlers are in one file per table of rows, each in the order of its words:
// SymbolProcessorPresentationRows.cpp (words 0-37: text, textures, the adventure stage, Dare's
// window, the splashes, music and sound), SymbolProcessorCourtRows.cpp (38-52: court mode and
// speaker, the court stage), SymbolProcessorChooserRows.cpp (53-78: flags, branches, the
// investigation layer, the choosers, screenshots, the interface modes) and
// SymbolProcessorSceneRows.cpp (79-107: scene changes, story data, the floor map, the progression
// screens, the hearts). What rows of more than one table share (the running play scene, court stage
// and HUD they act on, the checks of converted words, sheet names, waits) is in
// SymbolProcessorRowSupport.h. The builders of scenes and court stages from words are in
// SymbolProcessorSceneBuilders.cpp; the table, the dispatch, the converters, the waits and the loads
// in SymbolProcessor.cpp.
class SymbolProcessor : public eng::Node {
  public:
    using Handler = void (SymbolProcessor::*)(std::string order);
    struct SymbolRow {
        const char* word;
        Handler handler;
    };
    static constexpr size_t kSymbolCount = 108;
    // Word i and its handler, in the order of the command words.
    static const SymbolRow symbolCallTable[kSymbolCount];

    static SymbolProcessor* getInstance();
    ~SymbolProcessor() override;
    bool init() override;

    // --- used by the typewriter ---
    void setDelegate(SymbolProcessorDelegate* delegate) { _delegate = delegate; }
    SymbolProcessorDelegate* getDelegate() const { return _delegate; }
    void symbolCall(std::string symbol, std::string order);

    // Puts a function of one's own in the place of a word's handler, for tools and tests that
    // drive the typewriter without the stage (the function gets the order and answers, or not,
    // through callToDelegate); an empty function gives the word its own handler back. A word that
    // is not one of the command words can be given a function too.
    using HandlerOverride = std::function<void(const std::string& order)>;
    void setHandlerOverride(const std::string& word, HandlerOverride handler);
    void clearHandlerOverrides() { _handlerOverrides.clear(); }

    // --- used by the handlers ---
    void callToDelegate(int code);
    // The pieces of `text` between the separators, empty pieces included; never empty.
    static std::vector<std::string> getSplit(const std::string& text, const std::string& separator);
    // Field `index` (from 0) of a split order, or empty text when the order has fewer fields.
    static std::string getField(const std::vector<std::string>& fields, size_t index);
    // Piece `index` of getSplit(text, separator) without building the pieces, or empty text when
    // there are fewer pieces.
    static std::string_view getFieldView(std::string_view text, std::string_view separator, size_t index);
    static bool getBoolFromStr(const std::string& word);
    // Position of the first element equal to `word`, or the list's length.
    static int getIndexByFactorFromVec(const std::string& word, const std::vector<std::string>& list);
    int getCharaIntFromStr(const std::string& name) const;
    int getExpIntFromStr(const std::string& word) const;
    int getSideExpIntFromStr(const std::string& word) const;
    static std::vector<std::string> getInterfaceNameVec();
    static int getInterfaceIntFromStr(const std::string& word);
    // "DINING" 0, "BUS" 1, "TRAIN" 2, "HOSPITAL" 3; any other word logs and gives 0.
    static int getCourtTypeFromStr(const std::string& word);
    // "CHARA" 0, "CURIOUS" 1, "MURDER" 2, "PICTURE" 3; any other word logs and gives 4, a list
    // the game state does not have (its operations then log and change nothing).
    static int getItemListTypeFromStr(const std::string& word);
    static eng::Vec2 getPositionFromStr(const std::string& text);
    // The highest sheet index of the character's portrait sheets: the portrait's own lookup
    // (Character::getTotalNumberOfSpriteSheets, bounded to 0..Character::kMaxSheetIndex).
    int getTotalNumberOfSpriteSheets(int charaIndex) const;
    static std::vector<std::string> getSceneNameVec();
    static int getSceneIntFromStr(const std::string& word);
    // "LEFT" 0, "CENTER" 1, "RIGHT" 2; any other word logs and gives 1.
    static int getCourtPositionFromStr(const std::string& word);
    // A play scene from five words: scene kind, interface mode word, English character name or
    // "None", expression word, background picture. Only the kind "MultiLayer" makes one (null for
    // any other kind, or fewer than five words).
    eng::RefPtr<MultiLayerScene> getMultiLayerSceneFromOrderVec(
        const std::vector<std::string>& orderVec) const;
    // A court stage from the English names of its left, centre and right characters ("NULL" for an
    // empty place), its CourtPosition and its CourtType.
    eng::RefPtr<CourtGraphicLayer> createCourtGraphicLayerFromName(const std::string& left,
                                                                   const std::string& center,
                                                                   const std::string& right, int position,
                                                                   int courtType) const;

    // Numbers as the screenplay writes them: blanks skipped, an optional sign, then digits; text
    // without leading digits gives 0 (decimals: an optional fraction and exponent).
    static int readInt(const std::string& text);
    static double readDouble(const std::string& text);
    // The seconds of a wait the screenplay gives ("Pause", "Delay"): readDouble, clamped to
    // kMaxScreenplayWaitSeconds (with a log line naming the command), since no scene waits longer.
    static constexpr double kMaxScreenplayWaitSeconds = 60;
    static float readWaitSeconds(const char* command, const std::string& order);

    // --- timed waits on the interpreter ---
    // Runs `first` at once (when given, before runWait returns), then after `seconds` runs `last`.
    // The wait runs on the interpreter, so pausing the typewriter does not hold it.
    void runWait(float seconds, std::function<void()> first, std::function<void()> last);
    // After `seconds`, answers ContinueTyping.
    void continueAfter(float seconds);

    // --- asynchronous texture loads ---
    // Loads the pictures in order; `sheets[i]`, when not empty, is the frame list added with
    // picture i once it has loaded. Answers ContinueTyping from the completion of the last picture.
    void loadTexturesAsync(const std::vector<std::string>& pictures, const std::vector<std::string>& sheets);

    const std::map<std::string, unsigned>& getSoundIdMap() const { return soundIdMap; }
    const std::vector<std::string>& getSymbolCharacterVec() const { return _symbolCharacterVec; }

    // --- handlers, in table order ---
    // presentation (SymbolProcessorPresentationRows.cpp)
    void SCPFileName(std::string order);
    void background(std::string order);
    void prepareSingleTexture(std::string order);
    void prepareMultiTextures(std::string order);
    void prepareCharacter(std::string order);
    void removeCharacterTexture(std::string order);
    void purge(std::string order);
    void character(std::string order);
    void visibleCharacter(std::string order);
    void prepareDare(std::string order);
    void dare(std::string order);
    void dareWin(std::string order);
    void speaker(std::string order);
    void sideview(std::string order);
    void namePlate(std::string order);
    void refreshLabel(std::string order);
    void mentionWindow(std::string order);
    void obtainWindow(std::string order);
    void logoAnimation(std::string order);
    void issue(std::string order);
    void effect(std::string order);
    void splash(std::string order);
    void graySplash(std::string order);
    void invertSplash(std::string order);
    void captureSplash(std::string order);
    void changeSplash(std::string order);
    void fadeOutSplash(std::string order);
    void riviziSplash(std::string order);
    void splashPointer(std::string order);
    void nowLoading(std::string order);
    void prepareCaption(std::string order);
    void pause(std::string order);
    void textMode(std::string order);
    void textColor(std::string order);
    void textSize(std::string order);
    void textSpeed(std::string order);
    void music(std::string order);
    void sound(std::string order);
    // court (SymbolProcessorCourtRows.cpp)
    void setCourtMode(std::string order);
    void prepareCourtBG(std::string order);
    void courtPosition(std::string order);
    void courtChangeAnimation(std::string order);
    void speakerCourt(std::string order);
    void setCourtCharacter(std::string order);
    void prepareSideview(std::string order);
    void visibleCourtBG(std::string order);
    void visibleCourtTable(std::string order);
    void setCourtBackground(std::string order);
    void setReaction(std::string order);
    void testimonyHead(std::string order);
    void visibleCourtCharacter(std::string order);
    void nextLineAutomatic(std::string order);
    void progressBar(std::string order);
    // flags, branches and choosers (SymbolProcessorChooserRows.cpp)
    void prepareInvLayer(std::string order);
    void invLayer(std::string order);
    void invLayerForJudge(std::string order);
    void removeInvArea(std::string order);
    void invFlagCompletion(std::string order);
    void popUpInfoLayer(std::string order);
    void prepareConversation(std::string order);
    void returnToConversationSelection(std::string order);
    void selection(std::string order);
    void confirmConvFlagCompletion(std::string order);
    void preparePeopleSelection(std::string order);
    void peopleSelection(std::string order);
    void removePeopleSelction(std::string order);
    void flagBranch(std::string order);
    void alterSCP(std::string order);
    void preparePSFlag(std::string order);
    void updatePSFlag(std::string order);
    void psFlagCompletion(std::string order);
    void preparePhoneSCP(std::string order);
    void captureScreen(std::string order);
    void changeScreenplay(std::string order);
    void changeInterface(std::string order);
    void visibleInterface(std::string order);
    void visibleNamePlate(std::string order);
    void prepareActionButtons(std::string order);
    void enableInterfaceBtn(std::string order);
    // scene changes, data and map (SymbolProcessorSceneRows.cpp)
    void replaceScene(std::string order);
    void replaceSceneCourt(std::string order);
    void replaceSceneZavedaEvent(std::string order);
    void nextCutZavedaMurder(std::string order);
    void prepareOpening(std::string order);
    void updateSituation(std::string order);
    void updatePlace(std::string order);
    void updateListData(std::string order);
    void prepareItems(std::string order);
    void prepareMapSCP(std::string order);
    void presentMap(std::string order);
    void pointerForMap(std::string order);
    void prepareDefaultBGMap(std::string order);
    void prepareMapFlag(std::string order);
    void updateMapFlag(std::string order);
    void confirmMapFlag(std::string order);
    void prepareMapJudgement(std::string order);
    void mapForJudgement(std::string order);
    void visibleWindowsDoors(std::string order);
    void milestone(std::string order);
    void prepareSpecialSequence(std::string order);
    void prepareHeart(std::string order);
    void heartCount(std::string order);
    void visibleHeart(std::string order);
    void delay(std::string order);
    void letterForChallenge(std::string order);
    void ending(std::string order);
    void obtainMap(std::string order);
    void tweetZuro(std::string order);

    // The "DARE" branch of "CourtChangeAnimation": Dare's window on the HUD changes to the
    // expression word. The court row calls it and waits 0.1 s + 0.1 s.
    void courtChangeAnimationDare(const std::string& expressionWord);

    // The highest number "PrepareItems" counts to; story data stays far below it.
    static constexpr int kMaxPrepareItemsStep = 1000;

  private:
    static SymbolProcessor* _symbolProcessor;
    SymbolProcessor() = default;

    // Reads a screenplay file (its root array), logging when it has no lines.
    static ScreenplayLines readScreenplayFile(const std::string& file, const char* operation);

    SymbolProcessorDelegate* _delegate = nullptr;
    // Sound-effect file to the id of the instance the screenplay started last.
    std::map<std::string, unsigned> soundIdMap;
    std::vector<std::string> _symbolCharacterVec;
    std::map<std::string, HandlerOverride, std::less<>> _handlerOverrides;
    // The waits of runWait made so far: one the action manager no longer holds is run again.
    struct Wait {
        eng::RefPtr<eng::Sequence> sequence;
        eng::RefPtr<eng::DelayTime> delay;
        eng::RefPtr<eng::CallFunc> call;  // runs `last`
        std::function<void()> last;
    };
    std::vector<Wait> _waits;
};
