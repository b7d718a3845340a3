#include "game/screenplay/TextEngine.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/hud/InterfaceLayer.h"
#include "game/screenplay/PlaySceneAccess.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace {

constexpr const char* kNarationSound = "SE_Message_Naration.mp3";
// The message sound of each Gender, by its value.
constexpr const char* kMessageSounds[] = {
    "SE_Message_Male.mp3",     // MALE
    "SE_Message_Female.mp3",   // FEMALE
    "SE_Message_Naration.mp3"  // NARRATION
};
// Who speaks for the centre place of the court while no portrait stands there.
constexpr int kCourtCenterDefaultCharacter = 11;

// Characters that never sound and give the typing a rest: 、 。 … the ideographic space ！ ？ ）
// and the newline.
constexpr std::string_view kRestCharacters[] = {
    "\xE3\x80\x81", "\xE3\x80\x82", "\xE2\x80\xA6", "\xE3\x80\x80",
    "\xEF\xBC\x81", "\xEF\xBC\x9F", "\xEF\xBC\x89", "\n",
};

eng::ActionManager& actions() {
    return eng::Director::shared().getActionManager();
}

// What a line shows once typed: its characters, read as the typewriter reads them, without its
// commands (from "<" to the next ">", or to the line's end without one).
void textWithoutCommands(std::string_view line, std::string& out) {
    out.clear();
    for (size_t at = 0; at < line.size();) {
        if (line[at] == '<') {
            const size_t close = line.find('>', at);
            at = close == std::string_view::npos ? line.size() : close + 1;
            continue;
        }
        const size_t size =
            std::min<size_t>(TextEngine::getCharSize(static_cast<unsigned char>(line[at])), line.size() - at);
        out.append(line, at, size);
        at += size;
    }
}

}  // namespace

TextEngine* TextEngine::_textEngine = nullptr;

TextEngine* TextEngine::getInstance() {
    if (!_textEngine) {
        _textEngine = new TextEngine();
        // Held for the whole process: the typing action takes and drops references to its target,
        // and the last drop must not delete the typewriter.
        _textEngine->retain();
        _textEngine->init();
        _textEngine->initParameters();
        _textEngine->initInterfaces();
    }
    return _textEngine;
}

void TextEngine::destroyInstance() {
    if (!_textEngine) return;
    TextEngine* old = _textEngine;
    _textEngine = nullptr;
    actions().removeAllActionsFromTarget(old);
    SymbolProcessor* processor = SymbolProcessor::getInstance();
    if (processor->getDelegate() == old) processor->setDelegate(nullptr);
    old->release();
}

TextEngine::TextEngine() = default;
TextEngine::~TextEngine() = default;

void TextEngine::clearDelegate(const TextEngineDelegate* delegate) {
    if (_delegate == delegate) _delegate = nullptr;
}

void TextEngine::initParameters() {
    _lines.clear();
    _textColor = eng::Color3B::WHITE;
    _currentLine.clear();
    _shownText.clear();
    _currentChar.clear();
    _lineCount = 0;
    _lineLength = 0;
    _lineIndex = 0;
    _position = 0;
    _speaker = SPEAKER_NONE;
    _speakerCourt = COURT_SPEAKER_NONE;
    _textSpeed = 0;
    _isCourtMode = false;
    _isNextLineAutomatic = false;
    _soundToggle = false;
    _isNarationMode = false;
}

void TextEngine::initInterfaces() {
    _label = nullptr;
    _labelNamePlate = nullptr;
    _btnNext = nullptr;
}

// --- starting ---

void TextEngine::initiateScreenplay(const std::string& scpFileName) {
    eng::log(_label ? "_label is set" : "_label is null");
    initiateScreenplay(scpFileName, 0);
}

void TextEngine::initiateScreenplay(const std::string& scpFileName, int startLine) {
    _lines = eng::FileUtils::shared().getValueVectorFromFile(scpFileName);
    _lineCount = static_cast<int>(std::min<size_t>(_lines.size(), INT_MAX));
    if (_lineCount == 0)
        eng::log("screenplay \"%s\": expected an array of lines, found none", scpFileName.c_str());
    _textSpeed = kDefaultTextSpeed;
    // A start outside the screenplay would type nothing and leave Next with nowhere to go: it is
    // held to the first or the last line.
    if (_lineCount > 0 && (startLine < 0 || startLine >= _lineCount)) {
        const int held = startLine < 0 ? 0 : _lineCount - 1;
        eng::log("screenplay \"%s\": expected a start line from 0 to %d, found %d; line %d typed",
                 scpFileName.c_str(), _lineCount - 1, startLine, held);
        startLine = held;
    }
    _lineIndex = startLine;
    saveSCPName(scpFileName);
    prepareScreenplay();
    if (_lineCount == 0) leaveEventModeWithNothingToType();
}

void TextEngine::initiateScreenplayWithVector(const ScreenplayLines& lines) {
    _lines = lines;
    _lineCount = static_cast<int>(std::min<size_t>(_lines.size(), INT_MAX));
    _textSpeed = kDefaultTextSpeed;
    _lineIndex = 0;
    prepareScreenplay();
    if (_lineCount == 0) leaveEventModeWithNothingToType();
}

void TextEngine::saveSCPName(const std::string& scpFileName) {
    DataManager::getInstance()->save(scpFileName);
}

void TextEngine::prepareScreenplay() {
    eng::log("prepare scp");
    if (_lineIndex < 0 || _lineIndex >= _lineCount) {
        // An empty or missing screenplay, or a start past its end: nothing to type. The HUD is left
        // as at a line end, so the player is never stuck with the buttons off.
        eng::log("prepare scp: expected line %d in a screenplay of %d lines; nothing typed", _lineIndex,
                 _lineCount);
        stopRepeat();
        _currentLine.clear();
        _lineLength = 0;
        _position = 0;
        _shownText.clear();
        _currentChar.clear();
        btnEnable(true);
        return;
    }
    // Assigned in place, so that the line's room is reused when the next line fits in it.
    const eng::Value& line = _lines[static_cast<size_t>(_lineIndex)];
    if (line.isString())
        _currentLine.assign(line.stringView());
    else
        _currentLine = line.asString();
    _lineLength = static_cast<int>(std::min<size_t>(_currentLine.size(), INT_MAX));
    _position = 0;
    _shownText.clear();
    // The label lays the whole line out as it types, so that no character jumps to another line.
    textWithoutCommands(_currentLine, _lineText);
    if (_label) {
        _label->setTextColor(eng::Color4B::WHITE);
        _label->setString("");
        _label->setTypingTarget(_lineText);
    }
    _currentChar.clear();
    startRepeat();
}

void TextEngine::leaveEventModeWithNothingToType() {
    // Event mode has no header and Next is its only control, which would type nothing again and
    // again: the player would be left with no way on. The screenplay ends as screenplays end, in
    // ChooseAction, whose header leads on (the notebook, the menu and its way back to the title).
    // The HUD is shown, since a screenplay that never typed has not shown it.
    auto* hud = dynamic_cast<InterfaceLayer*>(_delegate);
    if (!hud || hud->getInterfaceMode() != Event) return;
    eng::log(
        "prepare scp: nothing to type in Event mode; the screenplay ends and the HUD goes to "
        "ChooseAction");
    resetTextEngine();
    hud->changeMode(ChooseAction);
    hud->setVisible(true);
}

void TextEngine::playNextLine() {
    if (_lineIndex < _lineCount - 1) ++_lineIndex;
    prepareScreenplay();
}

void TextEngine::playPreviousLine() {
    if (_lineIndex > 0) --_lineIndex;
    prepareScreenplay();
}

// --- the typing action ---

eng::RefPtr<eng::Action> TextEngine::getRepeatReadLine(float seconds) {
    TypingAction* free = nullptr;
    for (auto& a : _typingActions)
        if (a.repeat->referenceCount() == 1) {
            free = &a;
            break;
        }
    if (free) {
        free->delay->resetDuration(seconds);
        free->round->setSteps({free->delay.get(), free->read.get()});
    } else {
        const size_t slot = _typingActions.size();
        TypingAction made;
        made.delay = eng::DelayTime::create(seconds);
        made.read =
            eng::CallFunc::create([this, slot] { readLineScreenplay(_typingActions[slot].generation); });
        made.round = eng::Sequence::create({made.delay.get(), made.read.get()});
        made.repeat = eng::RepeatForever::create(made.round);
        made.repeat->setTag(kTypingActionTag);
        free = &_typingActions.emplace_back(std::move(made));
    }
    free->generation = _typingGeneration;
    return free->repeat;
}

void TextEngine::addTypingAction(bool paused) {
    ++_typingGeneration;
    actions().addAction(getRepeatReadLine(_textSpeed), this, paused);
}

void TextEngine::removeTypingAction() {
    ++_typingGeneration;
    actions().removeAllActionsByTag(kTypingActionTag, this);
}

bool TextEngine::isTyping() const {
    return actions().getActionByTag(kTypingActionTag, this) != nullptr;
}

void TextEngine::startRepeat() {
    eng::log("start repeat");
    btnEnable(false);
    // Never more than one typing action: a screenplay started while a line types replaces it.
    removeTypingAction();
    addTypingAction(false);
    // Releases a typewriter that was paused for a command.
    actions().resumeTarget(this);
    startMouth();
}

void TextEngine::setTextSpeed(float seconds) {
    stopRepeat();
    _textSpeed = seconds;
    eng::log("text spped updated : %f", static_cast<double>(seconds));
    // Paused: the command's answer resumes it (or removes it again when the command closed the line).
    addTypingAction(true);
}

void TextEngine::pauseRepeat() {
    stopMouth();
    actions().pauseTarget(this);
}

void TextEngine::resumeRepeatWithoutLineEnd() {
    actions().resumeTarget(this);
    startMouth();
}

void TextEngine::resumeRepeat() {
    eng::log("resume text engine");
    actions().resumeTarget(this);
    startMouth();
    if (_position >= _lineLength) processLineEnd();
}

void TextEngine::resumeRepeatWithoutEnableBtn() {
    actions().resumeTarget(this);
    startMouth();
    stopRepeat();
    btnEnable(false);
}

void TextEngine::stopRepeat() {
    stopMouth();
    removeTypingAction();
}

void TextEngine::readLineScreenplay(uint64_t generation) {
    if (generation != _typingGeneration || actions().isTargetPaused(this)) return;
    if (_position >= _lineLength) {
        // A line with no bytes: it ends before anything is read.
        restStep();
        processLineEnd();
        return;
    }
    const unsigned char lead = static_cast<unsigned char>(_currentLine[static_cast<size_t>(_position)]);
    // A broken lead byte at the end of a line takes only the bytes that are left.
    const int size = std::min(getCharSize(lead), _lineLength - _position);
    _currentChar.assign(_currentLine, static_cast<size_t>(_position), static_cast<size_t>(size));
    _position += size;

    if (_currentChar == "<") {
        pauseRepeat();
        processSymbol();
        return;
    }
    textSound();
    _shownText += _currentChar;
    if (_label) {
        _label->setTypingTarget(_lineText);  // a label registered while the line types
        _label->setString(_shownText);
    }
    if (_textColor != eng::Color3B::WHITE) {
        pauseRepeat();
        colourLastLetter();
        resumeRepeatWithoutLineEnd();
    }
    if (_position < _lineLength) return;
    restStep();
    processLineEnd();
}

void TextEngine::colourLastLetter() {
    if (!_label) return;
    // The last letter of the line too: every typed letter takes the colour while it is set.
    if (eng::Sprite* letter = _label->getLetter(_label->getStringLength() - 1)) letter->setColor(_textColor);
}

void TextEngine::restStep() {
    // The typing is given a rest wait that nothing follows, so it does not actually hold: the
    // screenplay's pacing was written against typing that runs straight on through punctuation.
    pauseRepeat();
    eng::DelayTime* wait = nullptr;
    for (const auto& w : _restWaits)
        if (w->referenceCount() == 1) {
            wait = w.get();
            break;
        }
    if (!wait) wait = _restWaits.emplace_back(eng::DelayTime::create(kRestSeconds)).get();
    actions().addAction(wait, this, false);
    resumeRepeatWithoutLineEnd();
}

void TextEngine::processSymbol() {
    const std::string_view rest = std::string_view(_currentLine).substr(static_cast<size_t>(_position));
    const size_t close = rest.find('>');
    // A view into the line: only the word and the order are copied (short ones without allocating).
    std::string_view command;
    if (close == std::string_view::npos) {
        eng::log(
            "screenplay line %d: expected \">\" after \"<\", found the end of the line; the rest of the "
            "line is taken as the command",
            _lineIndex);
        command = rest;
        _position = _lineLength;
    } else {
        command = rest.substr(0, close);
        _position += static_cast<int>(close) + 1;
    }
    const size_t bar = command.find('|');
    std::string symbol(bar == std::string_view::npos ? command : command.substr(0, bar));
    std::string order(bar == std::string_view::npos ? command : command.substr(bar + 1));
    eng::log("symbol call : symbol = %s, order = %s", symbol.c_str(), order.c_str());
    SymbolProcessor* processor = SymbolProcessor::getInstance();
    processor->setDelegate(this);
    processor->symbolCall(std::move(symbol), std::move(order));
}

void TextEngine::callFromSymbolProcessor(int code) {
    eng::log("receive call from symbol processor delegate");
    switch (code) {
        case ContinueTyping:
            resumeRepeat();
            break;
        case StopTyping:
            resumeRepeatWithoutEnableBtn();
            break;
        case EndScreenplay:
            resetTextEngine();
            break;
        default:
            eng::log("receive call from symbol processor delegate: expected 0, 1 or 2, found %d; ignored",
                     code);
            break;
    }
}

void TextEngine::endLineIntoBacklog() {
    eng::log("process line end");
    stopRepeat();
    if (_label && _label->overflowsBox())
        eng::log(
            "message line %d: expected text that fits the message box in %d lines, found %d lines: \"%s\"",
            _lineIndex, _label->getLinesInBox(), _label->getLaidOutNumLines(), _shownText.c_str());
    if (!_shownText.empty()) DataManager::getInstance()->pushBackLog(_shownText);
}

void TextEngine::processLineEnd() {
    endLineIntoBacklog();
    if (_isNextLineAutomatic)
        playNextLine();
    else
        btnEnable(true);
}

void TextEngine::resetTextEngine() {
    eng::log("resetTextEngine");
    endLineIntoBacklog();
    btnEnable(true);
    initInterfaces();
    initParameters();
}

void TextEngine::btnEnable(bool enabled) {
    if (_delegate) _delegate->btnEnable(enabled);
}

// --- sound ---

int TextEngine::getCharSize(unsigned char leadByte) {
    if (leadByte < 0x80) return 1;
    if (leadByte < 0xE0) return 2;
    if (leadByte < 0xF0) return 3;
    return 4;
}

bool TextEngine::isRestCharacter(const std::string& character) {
    return std::find(std::begin(kRestCharacters), std::end(kRestCharacters), character) !=
           std::end(kRestCharacters);
}

void TextEngine::playSound(const std::string& file) {
    eng::Audio::shared().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void TextEngine::textSound() {
    if (isRestCharacter(_currentChar)) {
        restStep();
        return;
    }
    if (_isNarationMode) {
        playSound(kNarationSound);
        return;
    }
    // Silent until a speaker command has chosen a sound.
    if (_soundToggle && !_messageSoundFileName.empty()) playSound(_messageSoundFileName);
    _soundToggle = !_soundToggle;
}

void TextEngine::setSpeaker(int kind) {
    _speaker = kind;
    setMessageSoundFileName();
}

void TextEngine::setSpeakerCourt(int kind) {
    _speakerCourt = kind;
    setMessageSoundFileName();
}

void TextEngine::setMessageSoundFileName() {
    const PlayStage* stage = PlaySceneAccess::getRunningPlayStage();
    const UtilityManager* utility = UtilityManager::getInstance();
    Gender gender = MALE;
    if (!_isCourtMode) {
        if (_speaker == SPEAKER_CHARA)
            gender = utility->getGender(stage ? stage->getCharaType() : PlayStage::kNobody);
    } else if (_speakerCourt == COURT_SPEAKER_LEFT || _speakerCourt == COURT_SPEAKER_RIGHT) {
        const bool left = _speakerCourt == COURT_SPEAKER_LEFT;
        int chara = PlayStage::kNoCharacter;
        if (stage) chara = left ? stage->getLeftCharaInt() : stage->getRightCharaInt();
        if (chara == PlayStage::kNoCharacter)
            eng::log("set message sound: expected a side view on the %s, found none; the male sound is used",
                     left ? "left" : "right");
        else
            gender = utility->getGender(chara);
    } else if (_speakerCourt == COURT_SPEAKER_CENTER) {
        int chara = stage ? stage->getCenterCharaType() : PlayStage::kNoCharacter;
        if (chara == PlayStage::kNoCharacter) chara = kCourtCenterDefaultCharacter;
        gender = utility->getGender(chara);
    }
    _messageSoundFileName = kMessageSounds[gender];
}

void TextEngine::setCourtMode(bool on) {
    _isCourtMode = on;
    eng::log("set court mode %s", on ? "true" : "false");
}

void TextEngine::cleanLabel() {
    if (_label) _label->removeAllChildren(true);
}

// --- the speaker's mouth ---

void TextEngine::startMouth() {
    if (_isCourtMode)
        startMouthAnimCourt();
    else
        startMouthAnimation();
}

void TextEngine::stopMouth() {
    if (_isCourtMode)
        stopMouthAnimCourt();
    else
        stopMouthAnimation();
}

void TextEngine::startMouthAnimation() {
    PlayStage* stage = PlaySceneAccess::getRunningPlayStage();
    if (!stage) return;
    if (_speaker == SPEAKER_CHARA)
        stage->startMouthAnimation();
    else if (_speaker == SPEAKER_DARE)
        stage->dareStartMouth();
}

void TextEngine::stopMouthAnimation() {
    PlayStage* stage = PlaySceneAccess::getRunningPlayStage();
    if (!stage) return;
    if (_speaker == SPEAKER_CHARA)
        stage->startBlinkAnimation();
    else if (_speaker == SPEAKER_DARE)
        stage->dareStartBlink();
}

void TextEngine::startMouthAnimCourt() {
    eng::log("text engine start mouth anim court : _speakerCourt = %d", _speakerCourt);
    PlayStage* stage = PlaySceneAccess::getRunningPlayStage();
    if (!stage) return;
    switch (_speakerCourt) {
        case COURT_SPEAKER_LEFT:
            stage->mouthLeft();
            break;
        case COURT_SPEAKER_CENTER:
            stage->mouthCenter();
            break;
        case COURT_SPEAKER_RIGHT:
            stage->mouthRight();
            break;
        case COURT_SPEAKER_DARE:
            stage->dareStartMouth();
            break;
        default:
            break;
    }
}

void TextEngine::stopMouthAnimCourt() {
    PlayStage* stage = PlaySceneAccess::getRunningPlayStage();
    if (!stage) return;
    switch (_speakerCourt) {
        case COURT_SPEAKER_LEFT:
            stage->blinkLeft();
            break;
        case COURT_SPEAKER_CENTER:
            stage->blinkCenter();
            break;
        case COURT_SPEAKER_RIGHT:
            stage->blinkRight();
            break;
        case COURT_SPEAKER_DARE:
            stage->dareStartBlink();
            break;
        default:
            break;
    }
}
