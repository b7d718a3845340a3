#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/widgets/MenuItem.h"
#include "game/screenplay/ScreenplayLines.h"
#include "game/screenplay/SymbolProcessorDelegate.h"
#include "game/screenplay/TextEngineDelegate.h"

// Whose mouth moves while a line types, outside court mode.
enum SpeakerKind {
    SPEAKER_NONE = 0,
    SPEAKER_CHARA = 1,
    SPEAKER_DARE = 2,
};

// Whose mouth moves while a line types, in court mode.
enum CourtSpeakerKind {
    COURT_SPEAKER_NONE = 0,
    COURT_SPEAKER_LEFT = 1,
    COURT_SPEAKER_CENTER = 2,
    COURT_SPEAKER_RIGHT = 3,
    COURT_SPEAKER_DARE = 4,
};

// The typewriter: plays a screenplay line by line into the HUD's message label, one UTF-8
// character per step of its typing action, and stops at every inline command to let the
// SymbolProcessor run it.
//
// It belongs to no scene. It is a node only so that it can be the target of its own timed actions
// on the engine's global action manager: the repeating typing action (tag kTypingActionTag) and the
// short rest waits. Created on first use, never destroyed.
//
// A line is typed from its start: one interval after the start the first character appears, then
// one per interval. A "<" pauses the typewriter, the command up to the next ">" is split at its
// first "|" into symbol and order and handed to SymbolProcessor::symbolCall; the answer
// (callFromSymbolProcessor) resumes, stops or ends. At a line's end the text shown goes to the
// backlog and the HUD's buttons are enabled, or the next line starts at once in automatic mode.
//
// While characters appear the speaker's mouth moves (through PlaySceneAccess, so nothing happens
// outside a play scene) and a message sound plays on every second sounding character; the rest
// characters (、。… ideographic space ！？） and the newline) never sound and are not counted.
class TextEngine : public eng::Node, public SymbolProcessorDelegate {
  public:
    static constexpr int kTypingActionTag = 99;
    // Seconds per character of every new screenplay.
    static constexpr float kDefaultTextSpeed = 0.05f;
    // The wait a rest character and a line end are given; typing does not wait for it (below).
    static constexpr float kRestSeconds = 0.2f;

    static TextEngine* getInstance();
    // Ends the process's typewriter: its actions go, the interpreter forgets it as its delegate,
    // and the next getInstance makes a fresh one, with no message sound chosen (tests, tools).
    static void destroyInstance();
    ~TextEngine() override;

    // --- the HUD ---
    // The HUD built last is the delegate; it survives the reset.
    void setDelegate(TextEngineDelegate* delegate) { _delegate = delegate; }
    TextEngineDelegate* getDelegate() const { return _delegate; }
    // Forgets the delegate when it is `delegate` (a HUD going away calls this from its destructor).
    void clearDelegate(const TextEngineDelegate* delegate);
    // The HUD hands these over each time it builds its message box; the reset forgets them. They
    // are held, so that a screenplay still typing when its HUD goes types into a label no one shows
    // rather than into freed memory.
    void registerLabelMessage(eng::Label* label) { _label = label; }
    void registerLabelNamePlate(eng::Label* label) { _labelNamePlate = label; }
    void registerBtnNext(eng::MenuItem* button) { _btnNext = button; }
    eng::Label* getLabelMessage() const { return _label; }
    eng::Label* getLabelNamePlate() const { return _labelNamePlate; }
    eng::MenuItem* getBtnNext() const { return _btnNext; }

    // --- starting ---
    // Reads the file's root array and types its first line; offers the name to the checkpoint.
    void initiateScreenplay(const std::string& scpFileName);
    // The same from the given line (no "_label" log line).
    void initiateScreenplay(const std::string& scpFileName, int startLine);
    // Types an in-memory list of lines from its first; no checkpoint.
    void initiateScreenplayWithVector(const ScreenplayLines& lines);

    // --- the HUD's buttons ---
    // The next line (the last line again when already on it) / the previous one (the first again).
    void playNextLine();
    void playPreviousLine();

    // Ends the screenplay: the text shown so far goes to the backlog, the buttons go on, then the
    // HUD's label, name plate and Next are forgotten and every parameter is cleared.
    void resetTextEngine();

    // --- SymbolProcessorDelegate ---
    void callFromSymbolProcessor(int code) override;

    // --- set by commands and scenes ---
    void setTextSpeed(float seconds);
    // White ends colouring.
    void setTextColor(const eng::Color3B& color) { _textColor = color; }
    void setNarationMode(bool on) { _isNarationMode = on; }
    void setNextLineAutomatic(bool on) { _isNextLineAutomatic = on; }
    void setCourtMode(bool on);
    void setSpeaker(int kind);
    void setSpeakerCourt(int kind);
    // Removes every child of the message label (the letters colouring made).
    void cleanLabel();
    void stopRepeatFromOtherInstance() { stopRepeat(); }

    // --- reading back ---
    // The index of the current line (its name is the one the court's reactions use).
    int getLineCount() const { return _lineIndex; }
    int getNumberOfLines() const { return _lineCount; }
    const std::string& getCurrentLine() const { return _currentLine; }
    const std::string& getShownText() const { return _shownText; }
    const std::string& getMessageSoundFileName() const { return _messageSoundFileName; }
    const eng::Color3B& getTextColor() const { return _textColor; }
    float getTextSpeed() const { return _textSpeed; }
    int getPosition() const { return _position; }
    int getSpeaker() const { return _speaker; }
    int getSpeakerCourt() const { return _speakerCourt; }
    bool isCourtMode() const { return _isCourtMode; }
    bool isNextLineAutomatic() const { return _isNextLineAutomatic; }
    bool isNarationMode() const { return _isNarationMode; }
    bool getSoundToggle() const { return _soundToggle; }
    // True while a typing action exists (running or paused for a command).
    bool isTyping() const;

    // Bytes of the UTF-8 character whose lead byte this is: 1 up to 0x7F, 2 up to 0xDF, 3 up to 0xEF,
    // else 4.
    static int getCharSize(unsigned char leadByte);
    static bool isRestCharacter(const std::string& character);

  private:
    static TextEngine* _textEngine;
    TextEngine();

    void initParameters();
    void initInterfaces();
    void saveSCPName(const std::string& scpFileName);
    void prepareScreenplay();
    // A screenplay started with no lines while the HUD is in Event mode: the screenplay ends and
    // the HUD goes to ChooseAction, shown.
    void leaveEventModeWithNothingToType();
    void startRepeat();
    eng::RefPtr<eng::Action> getRepeatReadLine(float seconds);
    void addTypingAction(bool paused);
    void removeTypingAction();
    void readLineScreenplay(uint64_t generation);
    void processSymbol();
    void textSound();
    void restStep();
    void colourLastLetter();
    void processLineEnd();
    void endLineIntoBacklog();
    void pauseRepeat();
    void resumeRepeat();
    void resumeRepeatWithoutLineEnd();
    void resumeRepeatWithoutEnableBtn();
    void stopRepeat();
    void btnEnable(bool enabled);
    void playSound(const std::string& file);
    void setMessageSoundFileName();
    void startMouth();
    void stopMouth();
    void startMouthAnimation();
    void stopMouthAnimation();
    void startMouthAnimCourt();
    void stopMouthAnimCourt();

    TextEngineDelegate* _delegate = nullptr;
    ScreenplayLines _lines;
    eng::Color3B _textColor = eng::Color3B::WHITE;
    eng::RefPtr<eng::Label> _label;
    eng::RefPtr<eng::Label> _labelNamePlate;
    eng::RefPtr<eng::MenuItem> _btnNext;
    std::string _currentLine;
    std::string _shownText;
    std::string _lineText;  // the current line without its commands: what it shows once typed
    std::string _currentChar;
    std::string _messageSoundFileName;
    int _lineCount = 0;
    int _lineLength = 0;
    int _lineIndex = 0;
    int _position = 0;
    int _speaker = SPEAKER_NONE;
    int _speakerCourt = COURT_SPEAKER_NONE;
    float _textSpeed = 0;
    bool _isCourtMode = false;
    bool _isNextLineAutomatic = false;
    bool _soundToggle = false;
    bool _isNarationMode = false;

    // Which typing action is the live one. A repeating action may run several rounds in one frame,
    // and the action manager lets a round finish after its action was paused or removed; a round
    // of an action that is no longer the live one, or that runs while the typewriter's actions are
    // paused, reads nothing.
    uint64_t _typingGeneration = 0;
    // The rest waits of restStep, kept for the next rests: one that nothing else holds any more
    // is run again, so that typing through punctuation allocates nothing.
    std::vector<eng::RefPtr<eng::DelayTime>> _restWaits;
    // The typing actions made so far, run again in the same way: one that the action manager no
    // longer holds is given the new speed and generation (its round reads the slot's generation).
    struct TypingAction {
        eng::RefPtr<eng::Action> repeat;
        eng::RefPtr<eng::Sequence> round;
        eng::RefPtr<eng::DelayTime> delay;
        eng::RefPtr<eng::CallFunc> read;
        uint64_t generation = 0;
    };
    std::vector<TypingAction> _typingActions;
};
