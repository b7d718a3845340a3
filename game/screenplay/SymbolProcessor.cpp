/*
 * Turns the command words of a screenplay into calls and reports back when typing may go on.
 * symbolCall tries the overrides first, then the word list, whose indexes match the rows of the
 * handler table, and passes the argument text on unparsed. Answers leave through callToDelegate,
 * either at once or later from a timed wait or a finished texture load. The rest are shared tools:
 * splitting and number reading that tolerate bad input, converters from words to indexes, and a
 * pool of reusable waits.
 */
#include "game/screenplay/SymbolProcessor.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/actions/DelayTime.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "game/stage/Character.h"
#include "game/state/UtilityManager.h"

// The command words and their handlers. The position of a row is the number of its word; the
// screenplay names commands by word only.
const SymbolProcessor::SymbolRow SymbolProcessor::symbolCallTable[kSymbolCount] = {
    // presentation
    /*   0 */ {"SCPFileName", &SymbolProcessor::SCPFileName},
    /*   1 */ {"Background", &SymbolProcessor::background},
    /*   2 */ {"PrepareSingleTexture", &SymbolProcessor::prepareSingleTexture},
    /*   3 */ {"PrepareMultiTextures", &SymbolProcessor::prepareMultiTextures},
    /*   4 */ {"PrepareCharacter", &SymbolProcessor::prepareCharacter},
    /*   5 */ {"RemoveCharacterTexture", &SymbolProcessor::removeCharacterTexture},
    /*   6 */ {"Purge", &SymbolProcessor::purge},
    /*   7 */ {"Character", &SymbolProcessor::character},
    /*   8 */ {"VisibleCharacter", &SymbolProcessor::visibleCharacter},
    /*   9 */ {"PrepareDare", &SymbolProcessor::prepareDare},
    /*  10 */ {"Dare", &SymbolProcessor::dare},
    /*  11 */ {"DareWin", &SymbolProcessor::dareWin},
    /*  12 */ {"Speaker", &SymbolProcessor::speaker},
    /*  13 */ {"Sideview", &SymbolProcessor::sideview},
    /*  14 */ {"NamePlate", &SymbolProcessor::namePlate},
    /*  15 */ {"RefreshLabel", &SymbolProcessor::refreshLabel},
    /*  16 */ {"MentionWindow", &SymbolProcessor::mentionWindow},
    /*  17 */ {"ObtainWindow", &SymbolProcessor::obtainWindow},
    /*  18 */ {"LogoAnimation", &SymbolProcessor::logoAnimation},
    /*  19 */ {"Issue", &SymbolProcessor::issue},
    /*  20 */ {"Effect", &SymbolProcessor::effect},
    /*  21 */ {"Splash", &SymbolProcessor::splash},
    /*  22 */ {"GraySplash", &SymbolProcessor::graySplash},
    /*  23 */ {"InvertSplash", &SymbolProcessor::invertSplash},
    /*  24 */ {"CaptureSplash", &SymbolProcessor::captureSplash},
    /*  25 */ {"ChangeSplash", &SymbolProcessor::changeSplash},
    /*  26 */ {"FadeOutSplash", &SymbolProcessor::fadeOutSplash},
    /*  27 */ {"RiviziSplash", &SymbolProcessor::riviziSplash},
    /*  28 */ {"SplashPointer", &SymbolProcessor::splashPointer},
    /*  29 */ {"NowLoading", &SymbolProcessor::nowLoading},
    /*  30 */ {"PrepareCaption", &SymbolProcessor::prepareCaption},
    /*  31 */ {"Pause", &SymbolProcessor::pause},
    /*  32 */ {"TextMode", &SymbolProcessor::textMode},
    /*  33 */ {"TextColor", &SymbolProcessor::textColor},
    /*  34 */ {"TextSize", &SymbolProcessor::textSize},
    /*  35 */ {"TextSpeed", &SymbolProcessor::textSpeed},
    /*  36 */ {"Music", &SymbolProcessor::music},
    /*  37 */ {"Sound", &SymbolProcessor::sound},
    // court
    /*  38 */ {"SetCourtMode", &SymbolProcessor::setCourtMode},
    /*  39 */ {"PrepareCourtBG", &SymbolProcessor::prepareCourtBG},
    /*  40 */ {"CourtPosition", &SymbolProcessor::courtPosition},
    /*  41 */ {"CourtChangeAnimation", &SymbolProcessor::courtChangeAnimation},
    /*  42 */ {"SpeakerCourt", &SymbolProcessor::speakerCourt},
    /*  43 */ {"SetCourtCharacter", &SymbolProcessor::setCourtCharacter},
    /*  44 */ {"PrepareSideview", &SymbolProcessor::prepareSideview},
    /*  45 */ {"VisibleCourtBG", &SymbolProcessor::visibleCourtBG},
    /*  46 */ {"VisibleCourtTable", &SymbolProcessor::visibleCourtTable},
    /*  47 */ {"CourtBackground", &SymbolProcessor::setCourtBackground},
    /*  48 */ {"SetReaction", &SymbolProcessor::setReaction},
    /*  49 */ {"TestimonyHead", &SymbolProcessor::testimonyHead},
    /*  50 */ {"VisibleCourtCharacter", &SymbolProcessor::visibleCourtCharacter},
    /*  51 */ {"NextLineAutomatic", &SymbolProcessor::nextLineAutomatic},
    /*  52 */ {"ProgressBar", &SymbolProcessor::progressBar},
    // flags, branches and choosers
    /*  53 */ {"PrepareInvLayer", &SymbolProcessor::prepareInvLayer},
    /*  54 */ {"InvLayer", &SymbolProcessor::invLayer},
    /*  55 */ {"InvLayerForJudge", &SymbolProcessor::invLayerForJudge},
    /*  56 */ {"RemoveInvArea", &SymbolProcessor::removeInvArea},
    /*  57 */ {"InvFlagCompletion", &SymbolProcessor::invFlagCompletion},
    /*  58 */ {"PopUpInfoLayer", &SymbolProcessor::popUpInfoLayer},
    /*  59 */ {"PrepareConversation", &SymbolProcessor::prepareConversation},
    /*  60 */ {"ReturnToConvSel", &SymbolProcessor::returnToConversationSelection},
    /*  61 */ {"Selection", &SymbolProcessor::selection},
    /*  62 */ {"ConvFlagCompletion", &SymbolProcessor::confirmConvFlagCompletion},
    /*  63 */ {"PreparePeopleSelection", &SymbolProcessor::preparePeopleSelection},
    /*  64 */ {"PeopleSelection", &SymbolProcessor::peopleSelection},
    /*  65 */ {"RemovePeopleSelection", &SymbolProcessor::removePeopleSelction},
    /*  66 */ {"FlagBranch", &SymbolProcessor::flagBranch},
    /*  67 */ {"AlterSCP", &SymbolProcessor::alterSCP},
    /*  68 */ {"PreparePSFlag", &SymbolProcessor::preparePSFlag},
    /*  69 */ {"UpdatePSFlag", &SymbolProcessor::updatePSFlag},
    /*  70 */ {"PSFlagCompletion", &SymbolProcessor::psFlagCompletion},
    /*  71 */ {"PreparePhoneSCP", &SymbolProcessor::preparePhoneSCP},
    /*  72 */ {"CaptureScreen", &SymbolProcessor::captureScreen},
    /*  73 */ {"ChangeScreenplay", &SymbolProcessor::changeScreenplay},
    /*  74 */ {"ChangeInterface", &SymbolProcessor::changeInterface},
    /*  75 */ {"VisibleInterface", &SymbolProcessor::visibleInterface},
    /*  76 */ {"VisibleNamePlate", &SymbolProcessor::visibleNamePlate},
    /*  77 */ {"PrepareActionButtons", &SymbolProcessor::prepareActionButtons},
    /*  78 */ {"EnableInterfaceBtn", &SymbolProcessor::enableInterfaceBtn},
    // scene changes, data and map
    /*  79 */ {"ReplaceScene", &SymbolProcessor::replaceScene},
    /*  80 */ {"ReplaceSceneCourt", &SymbolProcessor::replaceSceneCourt},
    /*  81 */ {"ReplaceSceneZavedaEvent", &SymbolProcessor::replaceSceneZavedaEvent},
    /*  82 */ {"NextCutZavedaMurder", &SymbolProcessor::nextCutZavedaMurder},
    /*  83 */ {"PrepareOpening", &SymbolProcessor::prepareOpening},
    /*  84 */ {"UpdateSituation", &SymbolProcessor::updateSituation},
    /*  85 */ {"UpdatePlace", &SymbolProcessor::updatePlace},
    /*  86 */ {"UpdateListData", &SymbolProcessor::updateListData},
    /*  87 */ {"PrepareItems", &SymbolProcessor::prepareItems},
    /*  88 */ {"PrepareMapSCP", &SymbolProcessor::prepareMapSCP},
    /*  89 */ {"PresentMap", &SymbolProcessor::presentMap},
    /*  90 */ {"PointerForMap", &SymbolProcessor::pointerForMap},
    /*  91 */ {"PrepareDefaultBGMap", &SymbolProcessor::prepareDefaultBGMap},
    /*  92 */ {"PrepareMapFlag", &SymbolProcessor::prepareMapFlag},
    /*  93 */ {"UpdateMapFlag", &SymbolProcessor::updateMapFlag},
    /*  94 */ {"ConfirmMapFlag", &SymbolProcessor::confirmMapFlag},
    /*  95 */ {"PrepareMapJudgement", &SymbolProcessor::prepareMapJudgement},
    /*  96 */ {"MapForJudgement", &SymbolProcessor::mapForJudgement},
    /*  97 */ {"VisibleWindowsDoors", &SymbolProcessor::visibleWindowsDoors},
    /*  98 */ {"Milestone", &SymbolProcessor::milestone},
    /*  99 */ {"PrepareSpecialSequence", &SymbolProcessor::prepareSpecialSequence},
    /* 100 */ {"PrepareHeart", &SymbolProcessor::prepareHeart},
    /* 101 */ {"HeartCount", &SymbolProcessor::heartCount},
    /* 102 */ {"VisibleHeart", &SymbolProcessor::visibleHeart},
    /* 103 */ {"Delay", &SymbolProcessor::delay},
    /* 104 */ {"LetterForChallenge", &SymbolProcessor::letterForChallenge},
    /* 105 */ {"Ending", &SymbolProcessor::ending},
    /* 106 */ {"ObtainMap", &SymbolProcessor::obtainMap},
    /* 107 */ {"TweetZuro", &SymbolProcessor::tweetZuro},
};

namespace {

// Decimal digits of the text from `i`; the index after them.
size_t skipDigits(std::string_view text, size_t i) {
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // Equals the given index when no digit stands there, which is how readDouble notices a missing
    // part. The cast above matters for UTF-8 text, because isdigit is undefined for negative char
    // values.
    return i;
}

// Blanks as the C library reads them before a number.
size_t skipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    return i;
}

}  // namespace

SymbolProcessor* SymbolProcessor::_symbolProcessor = nullptr;

// Creates the interpreter on first use and returns the same object from then on. The check takes
// no lock, so calls belong on one thread.
SymbolProcessor* SymbolProcessor::getInstance() {
    if (!_symbolProcessor) {
        _symbolProcessor = new SymbolProcessor();
        // Held for the whole process: the waits that target the interpreter take and drop
        // references, and the last drop must not delete it.
        _symbolProcessor->retain();
        _symbolProcessor->init();
    }
    return _symbolProcessor;
}

SymbolProcessor::~SymbolProcessor() = default;

// Copies the words from the table in row order; symbolCall uses an index found in this list to
// pick the table row, so the two must never be ordered differently. Clearing first keeps a
// repeated call from doubling the list.
bool SymbolProcessor::init() {
    if (!Node::init()) return false;
    _symbolCharacterVec.clear();
    for (const SymbolRow& row : symbolCallTable) _symbolCharacterVec.emplace_back(row.word);
    for (size_t i = 0; i < _symbolCharacterVec.size(); ++i)
        eng::log("_symbolCharacterVec No.%zu is %s", i, _symbolCharacterVec[i].c_str());
    soundIdMap.clear();
    return true;
}

// A non-empty function replaces any earlier one for the word, and an empty one restores the
// table's handler. The word need not be in the table, since symbolCall looks here first. The
// override takes over the duty to answer as well: symbolCall returns after it without calling the
// delegate.
void SymbolProcessor::setHandlerOverride(const std::string& word, HandlerOverride handler) {
    if (handler)
        _handlerOverrides[word] = std::move(handler);
    else
        _handlerOverrides.erase(word);
}

// The whole word has to match, including case: "sound" does not find "Sound". The handler receives
// the argument text as it came and does its own parsing.
void SymbolProcessor::symbolCall(std::string symbol, std::string order) {
    if (!_handlerOverrides.empty()) {
        if (auto it = _handlerOverrides.find(symbol); it != _handlerOverrides.end()) {
            // A copy: the function may replace or remove itself while it runs.
            const HandlerOverride handler = it->second;
            handler(order);
            return;
        }
    }
    for (size_t i = 0; i < _symbolCharacterVec.size(); ++i) {
        if (_symbolCharacterVec[i] == symbol) {
            // Taken out first: GCC's bounds sanitizer misreads the index inside a member-pointer call.
            const Handler handler = symbolCallTable[i].handler;
            (this->*handler)(std::move(order));
            return;
        }
    }
    // A misspelt word must not leave the typewriter waiting for an answer that never comes.
    eng::log("symbol processor : expected one of the %zu command words, found \"%s\"; the line goes on",
             kSymbolCount, symbol.c_str());
    callToDelegate(ContinueTyping);
}

// An answer is not queued: without a delegate at this moment it is lost, and one registered later
// will not receive it.
void SymbolProcessor::callToDelegate(int code) {
    eng::log("call to delegate");
    if (!_delegate) {
        eng::log("call to delegate: no delegate registered; answer %d dropped", code);
        return;
    }
    _delegate->callFromSymbolProcessor(code);
}

// --- argument syntax ---

std::vector<std::string> SymbolProcessor::getSplit(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at `cut` again and again without moving on, so the loop
    // below would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // Empty pieces are kept, so positions stay meaningful: "a,,b" gives "a", "" and "b", and "a,"
    // gives "a" and "". An empty text yields one empty piece, so the result always has a first
    // element.
    size_t cut = 0;
    for (size_t found = text.find(separator); found != std::string::npos; found = text.find(separator, cut)) {
        pieces.push_back(text.substr(cut, found - cut));
        cut = found + separator.size();
    }
    pieces.push_back(text.substr(cut));
    return pieces;
}

// Gives the same piece as getSplit at that index, without building the others. In "a,b,c" with
// index 1 the first pass moves `cut` to 2, and the second finds the comma at 3 and returns one
// character, "b". The view points into the caller's text and must not outlive it. An index past
// the last piece gives an empty view, which looks the same as an empty piece.
std::string_view SymbolProcessor::getFieldView(std::string_view text, std::string_view separator,
                                               size_t index) {
    if (separator.empty()) return index == 0 ? text : std::string_view();
    size_t cut = 0;
    for (size_t i = 0;; ++i) {
        const size_t found = text.find(separator, cut);
        if (i == index) return text.substr(cut, found == std::string_view::npos ? found : found - cut);
        if (found == std::string_view::npos) return {};
        cut = found + separator.size();
    }
}

// A missing argument reads as an empty string, which readInt and readDouble in turn read as 0, so
// handlers may ask for optional fields without checking the count.
std::string SymbolProcessor::getField(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// Reads as far as the text looks like a whole number and ignores the rest: " -7px" gives -7,
// "12.9" gives 12. Text without a leading number, including an empty one, gives 0 and is not
// logged.
int SymbolProcessor::readInt(const std::string& text) {
    std::string_view s(text);
    size_t i = skipBlanks(s);
    bool negative = false;
    // Only one sign is taken, and the index steps past it in the same expression that records it.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const size_t end = skipDigits(s, i);
    long long value = 0;
    for (size_t k = i; k < end; ++k) {
        value = value * 10 + (s[k] - '0');
        // Checked after each digit, so `value` never grows beyond what a long long can hold,
        // however long the text is. "2147483648" stops here and gives INT_MAX; with a minus sign
        // it gives INT_MIN, which is its own value.
        if (value > INT_MAX) {
            eng::log("screenplay number \"%s\" is out of range; %s used", text.c_str(),
                     negative ? "the lowest" : "the highest");
            return negative ? INT_MIN : INT_MAX;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

// Marks out the number by hand first and gives from_chars just that stretch. This keeps the
// decimal point independent of the locale and allows trailing text: "1.5s" gives 1.5. Words such
// as "inf" and "nan", which from_chars would accept, have no digits and give 0.
double SymbolProcessor::readDouble(const std::string& text) {
    std::string_view s(text);
    const size_t start = skipBlanks(s);
    size_t i = start;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t intEnd = skipDigits(s, i);
    size_t end = intEnd;
    bool digits = intEnd > i;
    if (end < s.size() && s[end] == '.') {
        const size_t fracEnd = skipDigits(s, end + 1);
        // Digits on one side of the point are enough: ".5" and "5." are numbers, a lone "." is
        // not.
        digits = digits || fracEnd > end + 1;
        end = fracEnd;
    }
    if (!digits) return 0;
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        const size_t expEnd = skipDigits(s, e);
        // The exponent counts only when a digit follows it, so "2e3" is 2000 but "2e" and "2e+"
        // are 2.
        if (expEnd > e) end = expEnd;
    }
    // At least one digit was found, so `start` lies inside the text and the next line may read it.
    size_t from = start;
    if (s[from] == '+') ++from;  // from_chars takes no plus sign
    double value = 0;
    const auto [ptr, ec] = std::from_chars(s.data() + from, s.data() + end, value);
    // Values too small to represent end here as well as values too large: "1e999" and "1e-999"
    // both give 0.
    if (ec != std::errc()) {
        eng::log("screenplay number \"%s\" is out of range; 0 used", text.c_str());
        return 0;
    }
    return value;
}

// --- converters ---

bool SymbolProcessor::getBoolFromStr(const std::string& word) {
    // Only this exact spelling is true; "true", "1" and an empty argument are all false.
    return word == "TRUE";
}

// A word that is not in the list gives the list's size, one past the last valid index, so a caller
// must compare before using the result as an index. When a word occurs twice, the first place
// counts.
int SymbolProcessor::getIndexByFactorFromVec(const std::string& word, const std::vector<std::string>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == word) return static_cast<int>(i);
    return static_cast<int>(list.size());
}

int SymbolProcessor::getCharaIntFromStr(const std::string& name) const {
    return getIndexByFactorFromVec(name, UtilityManager::getInstance()->getCharaNameVecEng());
}

int SymbolProcessor::getExpIntFromStr(const std::string& word) const {
    return getIndexByFactorFromVec(word, UtilityManager::getInstance()->getExpNameVecCap());
}

int SymbolProcessor::getSideExpIntFromStr(const std::string& word) const {
    return getIndexByFactorFromVec(word, UtilityManager::getInstance()->getSideExpNameVecCap());
}

// The position of a name is the number getInterfaceIntFromStr returns: "Event" gives 2 and an
// unknown word gives 5. Inserting or moving a name renumbers those after it.
std::vector<std::string> SymbolProcessor::getInterfaceNameVec() {
    return {"ChooseAction", "Conversation", "Event", "Testimony", "ChooseActionTalkOnly"};
}

int SymbolProcessor::getInterfaceIntFromStr(const std::string& word) {
    return getIndexByFactorFromVec(word, getInterfaceNameVec());
}

// An unknown word becomes 0, a valid type, so the caller cannot tell it from "DINING"; the log
// line is the only trace. The loop bound has to follow the length of the array.
int SymbolProcessor::getCourtTypeFromStr(const std::string& word) {
    static const char* const kCourtTypes[] = {"DINING", "BUS", "TRAIN", "HOSPITAL"};
    for (int i = 0; i < 4; ++i)
        if (word == kCourtTypes[i]) return i;
    eng::log("court type: expected DINING, BUS, TRAIN or HOSPITAL, found \"%s\"; DINING used", word.c_str());
    return 0;
}

// Here an unknown word gives 4, one past the last type, and it is left to the caller to recognise
// it.
int SymbolProcessor::getItemListTypeFromStr(const std::string& word) {
    static const char* const kListTypes[] = {"CHARA", "CURIOUS", "MURDER", "PICTURE"};
    for (int i = 0; i < 4; ++i)
        if (word == kListTypes[i]) return i;
    eng::log("item list type: expected CHARA, CURIOUS, MURDER or PICTURE, found \"%s\"", word.c_str());
    return 4;
}

// Takes whole numbers as "x,y": "640,360" gives (640, 360). Fractions are cut off, as readInt
// stops at the point, a missing part is 0, and parts after the second are ignored.
eng::Vec2 SymbolProcessor::getPositionFromStr(const std::string& text) {
    const std::vector<std::string> xy = getSplit(text, ",");
    return eng::Vec2(static_cast<float>(readInt(getField(xy, 0))),
                     static_cast<float>(readInt(getField(xy, 1))));
}

int SymbolProcessor::getTotalNumberOfSpriteSheets(int charaIndex) const {
    return Character::getTotalNumberOfSpriteSheets(charaIndex);
}

// As with the interface names, order is meaning: "MultiLayer" is 0, "Event" 1, "Court" 2, and an
// unknown word comes out as 3.
std::vector<std::string> SymbolProcessor::getSceneNameVec() {
    return {"MultiLayer", "Event", "Court"};
}

int SymbolProcessor::getSceneIntFromStr(const std::string& word) {
    return getIndexByFactorFromVec(word, getSceneNameVec());
}

int SymbolProcessor::getCourtPositionFromStr(const std::string& word) {
    // These three lines are logged on every call, whatever the word, so they do not show which
    // position was found.
    eng::log("court left");
    eng::log("court center");
    eng::log("court right");
    if (word == "LEFT") return 0;
    if (word == "CENTER") return 1;
    if (word == "RIGHT") return 2;
    eng::log("court position: expected LEFT, CENTER or RIGHT, found \"%s\"; CENTER used", word.c_str());
    return 1;
}

// --- timed waits and loads ---

void SymbolProcessor::runWait(float seconds, std::function<void()> first, std::function<void()> last) {
    // The finite test is needed beside the comparison, because NaN is not less than 0 and would
    // slip through it.
    if (!std::isfinite(seconds) || seconds < 0) {
        eng::log("symbol processor wait: expected 0 s or more, found %g; 0 s used",
                 static_cast<double>(seconds));
        seconds = 0;
    }
    // The first step runs here rather than as the sequence's first action: an action added during
    // a tick only starts on the next one, and "at once" means before the handler returns.
    if (first) first();
    // Looks for a kept wait to use again. A reference count of 1 means that only _waits still
    // holds the sequence, so it is no longer running; a running one is also held elsewhere and is
    // passed over. Waits that overlap thus get separate entries and do not disturb each other.
    Wait* wait = nullptr;
    for (auto& w : _waits)
        if (w.sequence->referenceCount() == 1) {
            wait = &w;
            break;
        }
    if (wait) {
        wait->delay->resetDuration(seconds);
        wait->sequence->setSteps({wait->delay.get(), wait->call.get()});
    } else {
        // The call remembers the entry by number, which stays right while _waits grows. It relies
        // on entries never being removed or reordered. The size before the append is the index the
        // new entry gets.
        const size_t slot = _waits.size();
        Wait made;
        made.delay = eng::DelayTime::create(seconds);
        // The function is taken out before it runs: what it holds goes with the call, not with
        // the kept wait.
        made.call = eng::CallFunc::create([this, slot] {
            const std::function<void()> function = std::move(_waits[slot].last);
            // A moved-from std::function is left in an unspecified state, so it is emptied
            // explicitly before the call.
            _waits[slot].last = nullptr;
            if (function) function();
        });
        made.sequence = eng::Sequence::create({made.delay.get(), made.call.get()});
        wait = &_waits.emplace_back(std::move(made));
    }
    // Set for new and reused entries alike, and before the sequence starts, so the call finds the
    // function of this wait and not of an earlier one.
    wait->last = std::move(last);
    eng::Director::shared().getActionManager().addAction(wait->sequence.get(), this, false);
}

// Reads a duration from a command's argument and caps it; `command` only names the source in the
// log. The cap is applied while the value is still a double, before narrowing to float. A negative
// number passes through here and is turned into 0 by runWait.
float SymbolProcessor::readWaitSeconds(const char* command, const std::string& order) {
    const double seconds = readDouble(order);
    if (seconds > kMaxScreenplayWaitSeconds) {
        eng::log("symbol processor %s: expected at most %g s, found \"%s\"; %g s used", command,
                 kMaxScreenplayWaitSeconds, order.c_str(), kMaxScreenplayWaitSeconds);
        return static_cast<float>(kMaxScreenplayWaitSeconds);
    }
    return static_cast<float>(seconds);
}

// Holds the typewriter for the given time and then lets it go on. Even with 0 s the answer comes
// from the scheduled action, not from inside this call.
void SymbolProcessor::continueAfter(float seconds) {
    runWait(seconds, nullptr, [this] { callToDelegate(ContinueTyping); });
}

// Requests all pictures at once and answers a single time, when the last one completes. `sheets`
// runs parallel to `pictures`: entry i names the frame list cut from picture i. It may be shorter
// or hold empty strings for pictures without frames.
void SymbolProcessor::loadTexturesAsync(const std::vector<std::string>& pictures,
                                        const std::vector<std::string>& sheets) {
    // With nothing to load no completion would ever arrive, so the answer has to be given here.
    if (pictures.empty()) {
        callToDelegate(ContinueTyping);
        return;
    }
    const size_t last = pictures.size() - 1;
    for (size_t i = 0; i < pictures.size(); ++i) {
        std::string sheet = i < sheets.size() ? sheets[i] : std::string();
        // The callback holds its own copies of the names, because the caller's vectors may be gone
        // by the time a picture has loaded. With three pictures `last` is 2, and the callbacks for
        // 0 and 1 stay silent.
        eng::TextureCache::shared().addImageAsync(pictures[i], [this, i, last, sheet = std::move(sheet),
                                                                picture =
                                                                    pictures[i]](eng::Texture2D* texture) {
            if (!sheet.empty()) {
                // Frames need their texture, so a failed picture skips its sheet. It does not stop
                // the sequence: the answer below is given either way and typing goes on.
                if (texture)
                    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet, texture);
                else
                    eng::log("texture load: expected the picture \"%s\", found none; frames of %s not added",
                             picture.c_str(), sheet.c_str());
            }
            // Only the last request answers: completions arrive in request order.
            if (i == last) callToDelegate(ContinueTyping);
        });
    }
}

// An empty result is logged, with `operation` naming the caller, and still returned, so the caller
// has to decide what to do when there are no lines.
ScreenplayLines SymbolProcessor::readScreenplayFile(const std::string& file, const char* operation) {
    ScreenplayLines lines = eng::FileUtils::shared().getValueVectorFromFile(file);
    if (lines.empty())
        eng::log("%s: expected screenplay lines in \"%s\", found none", operation, file.c_str());
    return lines;
}
