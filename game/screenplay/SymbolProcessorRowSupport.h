#pragma once

// What the command handlers of the four row files share: the scene, the court stage and the HUD
// they act on, the checks of a converted word, the sheet names and the waits that rows of more
// than one table use. Only the handler files include it.

#include <string>

class CourtGraphicLayer;
class CourtScene;
class InterfaceLayer;
class MultiLayerScene;

namespace symbol_rows {

// The wait between a completed set of flags and the screenplay that follows it.
inline constexpr float kHandOverSeconds = 1.0f;

// The ends of the line a row logs when the scene it acts on is not running.
inline constexpr const char* kFoundAnotherScene = "found another scene; nothing changed";
inline constexpr const char* kNotOneNothingChanged = "the running scene is not one; nothing changed";

// Each looks the scene up afresh and keeps nothing: the scene may change between two commands.
// A row that finds none logs one line when it gives its word (none: nothing is logged), changes
// nothing and answers as it would after doing its work, so the screenplay never stalls.

// The running play scene, found as the typewriter finds it (PlaySceneAccess); null when the
// running scene is not one, logged as "<word>: expected a play scene, <outcome>".
MultiLayerScene* runningPlayScene(const char* word, const char* outcome = kFoundAnotherScene);
// The running court scene with its court stage; null otherwise, logged as
// "<word>: expected a court scene, <outcome>".
CourtScene* runningCourtScene(const char* word, const char* outcome = kNotOneNothingChanged);
// The court stage of the running court scene; null, logged as runningCourtScene does.
CourtGraphicLayer* runningCourtStage(const char* word);
// The HUD of the running scene; null (the title, a chapter card, the intermediate scene), logged
// as "<word>: the running scene has no HUD".
InterfaceLayer* runningHud(const char* word);

// Whether a converter's answer names a word of its list: a word outside the list gives the list's
// length, which has no sheets or frames.
bool isKnownCharacter(int chara);
bool isKnownExpression(int exp);
bool isKnownSidePose(int pose);

// "CHARA_SHEETS/<name>/<name>_Set_<i>" + extension: a portrait sheet of a character.
std::string portraitSheet(const std::string& name, int index, const char* extension);
// "SIDE_SHEETS/<name>/<name>_Side_Set_<i>" + extension: a side-view sheet of a character.
std::string sideSheet(const std::string& name, int index, const char* extension);

}  // namespace symbol_rows
