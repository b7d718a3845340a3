/*
 * Keeps the story's progress, partly in memory and partly in two folders: "Config/" for the
 * lasting configuration and "Auto/" for the working files of the current play. Conversations,
 * investigation sheets and map flags start from a packaged plist, get a file in "Auto/" on first
 * use and continue from it later. Conversation progress is written at once, while investigation
 * flags, map flags and item changes stay in memory until their save call. Some completion checks
 * reload the shared maps from disk, so changes must be saved before them. Items can be granted
 * only after initItemMaps has loaded the lists.
 */
#include "game/state/DataManager.h"

#include <algorithm>

#include <iterator>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace {

// One entry of an item list: the list (ItemListType) and the item key.
struct ItemGrant {
    // Selects the map through itemMapOfType and the file name through kItemListFiles, so both must
    // keep the same order.
    int type;
    // Must be a key the list already holds: obtainItem marks existing entries and adds none, so a
    // misspelt key only leaves a log line.
    const char* key;
};

// Entries granted when play starts from the middle of the story: every row whose threshold the
// story position exceeds. The row flagged `setsMap` also decides the floor map: unlocked past its
// threshold, locked otherwise.
struct ProductionGrantRow {
    // Compared with the zero-based place in EpisodeList.plist, and it must be exceeded, not just
    // reached: at place 9 the rows 3, 6 and 8 are granted, while row 9 waits for place 10.
    int threshold;
    std::vector<ItemGrant> items;
    // Set for the row at 30 alone, so the map is unlocked from place 31 on and locked at place 30
    // or earlier.
    bool setsMap = false;
};

// clang-format off
const std::vector<ProductionGrantRow> kProductionGrants = {
    {3, {{CHARA, "CH_Dare"}}},
    {6, {{CURIOUS, "Item0.png"}}},
    {8, {{CHARA, "CH_Zefina"}, {CURIOUS, "Item1.png"}}},
    {9, {{CHARA, "CH_Hikari"}, {CURIOUS, "Item2.png"}}},
    {10, {{CURIOUS, "Item3.png"}}},
    {11, {{CHARA, "CH_Dizedazu"}, {CURIOUS, "Item4.png"}, {CURIOUS, "Item5.png"}}},
    {12, {{CURIOUS, "Item6.png"}, {CURIOUS, "Item7.png"}}},
    {14, {{CURIOUS, "Item8.png"}}},
    {19, {{CHARA, "CH_Zaveda"}}},
    {22, {{CURIOUS, "Item9.png"}, {CHARA, "CH_Sarasa"}}},
    {26, {{CURIOUS, "Item10.png"}}},
    {29, {{CURIOUS, "Item11.png"}, {CURIOUS, "Item12.png"}}},
    {30, {{CURIOUS, "Item13.png"}}, true},
    {32, {{CHARA, "CH_Ageo"}, {CHARA, "CH_Taeko"}, {CHARA, "CH_Mirei"}, {CHARA, "CH_Shuto"},
          {CHARA, "CH_Sakon"}, {CURIOUS, "Item14.png"}, {CURIOUS, "Item15.png"}, {CURIOUS, "Item16.png"},
          {CURIOUS, "Item17.png"}, {CURIOUS, "Item18.png"}}},
    {33, {{PICTURE, "Picture_18.png"}}},
    {37, {{CHARA, "Dead_Zaveda.png"}, {PICTURE, "Picture_15.png"}, {MURDER, "Item19.png"},
          {MURDER, "Item20.png"}, {MURDER, "Item21.png"}, {MURDER, "Item22.png"}}},
    {40, {{MURDER, "Item23.png"}, {MURDER, "Item24.png"}}},
    {42, {{MURDER, "Item25.png"}}},
    {46, {{CHARA, "Dead_Sakon.png"}, {PICTURE, "Picture_3.png"}, {MURDER, "Item26.png"},
          {MURDER, "Item27.png"}, {MURDER, "Item28.png"}}},
    {49, {{MURDER, "Item29.png"}, {MURDER, "Item30.png"}}},
    {50, {{MURDER, "Item31.png"}}},
    {55, {{CHARA, "Dead_Ageo.png"}, {PICTURE, "Picture_10.png"}, {MURDER, "Item32.png"},
          {MURDER, "Item33.png"}, {MURDER, "Item34.png"}, {MURDER, "Item35.png"}}},
    {59, {{MURDER, "Item36.png"}}},
    {62, {{CHARA, "Dead_Sarasa_1.png"}, {CHARA, "Dead_Sarasa_2.png"}, {PICTURE, "Picture_16.png"},
          {MURDER, "Item37.png"}}},
    {63, {{CHARA, "Dead_Shuto.png"}, {PICTURE, "Picture_6.png"}, {MURDER, "Item38.png"},
          {MURDER, "Item39.png"}}},
    {64, {{MURDER, "Item40.png"}, {MURDER, "Item41.png"}}},
    {71, {{CHARA, "Dead_Taeko.png"}, {PICTURE, "Picture_11.png"}}},
    {72, {{CHARA, "Dead_Mirei.png"}, {PICTURE, "Picture_2.png"}, {MURDER, "Item42.png"}}},
    {78, {{CHARA, "Dead_Dizedazu.png"}, {PICTURE, "Picture_1.png"}}},
    {80, {{CHARA, "Dead_Zefina.png"}, {PICTURE, "Picture_8.png"}, {PICTURE, "Picture_9.png"},
          {PICTURE, "Picture_4.png"}, {PICTURE, "Picture_5.png"}, {PICTURE, "Picture_7.png"},
          {PICTURE, "Picture_10.png"}, {PICTURE, "Picture_12.png"}, {PICTURE, "Picture_13.png"},
          {PICTURE, "Picture_14.png"}, {PICTURE, "Picture_17.png"}}},
    {81, {{CHARA, "Dead_Dare.png"}}},
    {82, {{MURDER, "Item43.png"}}},
    {86, {{MURDER, "Item44.png"}}},
    {87, {{MURDER, "Item45.png"}}},
};
// clang-format on

// The older grants by story step; steps without a row grant nothing.
struct StepGrantRow {
    // Matched exactly, unlike the thresholds above: step 7 grants its own row and none of the rows
    // 4 to 6.
    int step;
    std::vector<ItemGrant> items;
};

// clang-format off
const std::vector<StepGrantRow> kStepGrants = {
    {4, {{MURDER, "MR_Zaveda_Window.png"}, {MURDER, "MR_Zaveda_Door.png"}, {CURIOUS, "CT_Peeping.png"}}},
    {5, {{CURIOUS, "CT_Sakon_Daydreaming.png"}, {CURIOUS, "CT_Ageo_Taeko.png"}, {MURDER, "MR_Tea.png"},
         {MURDER, "MR_Two_Medicines.png"}}},
    {6, {{CURIOUS, "CT_Lodge_Without_Chainsaw.png"}, {MURDER, "MR_Ageo_Room.png"},
         {MURDER, "MR_Power_Shortage.png"}, {CURIOUS, "CT_Zaveda_Drunk.png"},
         {CURIOUS, "CT_Shuto_From_Sakon_Room.png"}, {CURIOUS, "CT_Shuto_Slippers.png"}}},
    {7, {{CHARA, "CH_Mirei"}, {CURIOUS, "CT_Sakon_Room2.png"}, {CURIOUS, "CT_Entrance.png"},
         {CURIOUS, "CT_Warehouse.png"}, {CURIOUS, "CT_Snowmans.png"}, {MURDER, "MR_Sarasa_Cloth.png"}}},
    {8, {{CURIOUS, "CT_Taeko_Fusuma.png"}, {CURIOUS, "CT_Mirei_Toilet.png"}, {MURDER, "MR_Mirei_Dead.png"}}},
    {11, {{CURIOUS, "CT_Bear_Outside.png"}, {CURIOUS, "CT_Big_Clock_Fixed.png"},
          {CURIOUS, "CT_Chandelier_Rope.png"}, {CURIOUS, "CT_Inn_Facility.png"}, {CURIOUS, "CT_One_PC.png"},
          {CURIOUS, "CT_Peeping.png"}, {CURIOUS, "CT_Sarasa_Slip.png"}, {CURIOUS, "MR_Zuro_VS_Criminal.png"}}},
    {12, {{CURIOUS, "CT_Zaveda_Secret.png"}, {MURDER, "MR_Left_Temp.png"}, {CURIOUS, "CT_Sarasa_Selfie.png"},
          {MURDER, "MR_Sakon_Dying.png"}, {CURIOUS, "CT_Sarasa_Slip.png"}, {CURIOUS, "CT_Peeping.png"},
          {CURIOUS, "CT_Big_Clock_Fixed.png"}, {CURIOUS, "CT_Detective_Ranking.png"},
          {CURIOUS, "CT_Sweet_Potato.png"}, {CURIOUS, "CT_Dare_Home.png"}, {CURIOUS, "CT_Hikari_Broach.png"},
          {CURIOUS, "CT_Heavy_Scale.png"}, {CURIOUS, "CT_Ultra_Hand.png"}, {CURIOUS, "CT_Zuro_Mintos.png"}}},
};
// clang-format on

// The packaged file of each item list, in ItemListType order; the saved copy is "Saved_" + file.
constexpr const char* kItemListFiles[] = {
    "ItemMapChara.plist",
    "ItemMapCuriousThing2.plist",
    "ItemMapMurderRelated2.plist",
    "ItemMapPicture.plist",
};

constexpr const char* kConfigFileName = "config.plist";
// Read only when the saved configuration lacks a usable key.
constexpr const char* kSaveTemplate = "SaveTemplate.plist";
// The order of the story. save accepts only names listed here as checkpoints, and
// prepareNeededItemsProduction takes a name's place in the list as the story position.
constexpr const char* kEpisodeList = "EpisodeList.plist";
// Supplies the screenshot keys when saveCaptureMap finds none in memory.
constexpr const char* kCaptureMapDefault = "CaptureMapDefault.plist";
// Lives in the auto-save folder, so removeAutoSavedFiles deletes it together with the conversation
// and flag files.
constexpr const char* kCaptureMapSaved = "CaptureMap.plist";
// The "SCP" value that isFirstTime reads as no checkpoint; getConfMap also falls back to it when
// the template offers no string.
constexpr const char* kNoCheckpoint = "NO_DATA";
// Keys every configuration holds, with their types; a file without one, or with a value of
// another type, takes the template's value.
struct ConfigKey {
    const char* name;
    eng::Value::Type type;
    // Used in log lines alone; the check itself compares the type.
    const char* typeName;
};
// A key added here is filled in by getConfMap without further code. Its last fallback knows just
// two cases, the no-checkpoint text for strings and false for the rest, so a key of a third type
// needs its own value there.
constexpr ConfigKey kConfigKeys[] = {
    {"SCP", eng::Value::Type::String, "a string"},
    {"Map", eng::Value::Type::Bool, "a bool"},
    {"Cleared", eng::Value::Type::Bool, "a bool"},
};

// The switch has no default, which lets a compiler warn when the enum gains a type; the return
// after it covers such a value.
std::string valueTypeName(const eng::Value& v) {
    switch (v.getType()) {
        case eng::Value::Type::Null: return "nothing";
        case eng::Value::Type::Bool: return "a bool";
        case eng::Value::Type::Int: return "an integer";
        case eng::Value::Type::Double: return "a real number";
        case eng::Value::Type::String: return "a string";
        case eng::Value::Type::Vector: return "an array";
        case eng::Value::Type::Map: return "a dictionary";
    }
    return "a value";
}

const char* boolText(bool b) {
    return b ? "true" : "false";
}

eng::FileUtils& files() {
    return eng::FileUtils::shared();
}

std::string configPath() {
    return DataManager::getWritablePathConfig() + kConfigFileName;
}

// Prefixes of the auto-save files: the working copy of a conversation, the flags of an
// investigation sheet and of a map, the saved item lists.
constexpr const char* kConvPrefix = "conv_";
// confirmInvFlagCompletionFromMultipleFiles spells this prefix out again, so the two must change
// together.
constexpr const char* kInvFlagPrefix = "invFlag_";
constexpr const char* kMapFlagPrefix = "mapFlag_";
// Put before the packaged list name, for example "Saved_ItemMapChara.plist".
constexpr const char* kSavedItemsPrefix = "Saved_";

// W + "Auto/" + prefix + file. The file names come from the screenplay, which may name a packaged
// file inside a folder: the saved copy keeps the name with its folder separators turned into "_",
// so it is always a file of the auto-save folder itself, never one elsewhere.
std::string autoSavePath(const char* prefix, const std::string& file) {
    // With the prefix "conv_", a file "a/b.plist" becomes "conv_a_b.plist". The same flattening
    // runs for reading, writing and existence tests, so they all meet at one path.
    std::string flat = file;
    std::replace(flat.begin(), flat.end(), '/', '_');
    std::replace(flat.begin(), flat.end(), '\\', '_');
    return DataManager::getWritablePathAutoSave() + prefix + flat;
}

// The dictionary in the file, or an empty one when there is no such file.
eng::ValueMap readMapIfPresent(const std::string& path) {
    // Callers cannot tell a missing file from an empty dictionary; where the difference matters
    // they ask isFileExist themselves.
    return files().isFileExist(path) ? files().getValueMapFromFile(path) : eng::ValueMap();
}

}  // namespace

DataManager* DataManager::_dataManager = nullptr;

// The pointer is never cleared, so the state below is shared by all callers for the whole run.
DataManager* DataManager::getInstance() {
    if (!_dataManager) {
        _dataManager = new DataManager();
        _dataManager->retain();  // the store lives until the process ends
        _dataManager->init();
    }
    return _dataManager;
}

bool DataManager::init() {
    if (!Node::init()) return false;
    _capStr.clear();
    return true;
}

// Clears memory only; the files in "Config/" and "Auto/" stay. Afterwards the item lists are empty
// and grants do nothing until initItemMaps runs again. The empty _convMapFile makes the next
// updateCurrentConvMap load its conversation from disk.
void DataManager::resetState() {
    _episode = _chapter = _phase = 0;
    _place.clear();
    _itemMapChara.clear();
    _itemMapCuriousThing.clear();
    _itemMapMurderRelated.clear();
    _itemMapPicture.clear();
    _convMap.clear();
    _convMapFile.clear();
    _convFileName.clear();
    _invSheetName.clear();
    _invSCPName.clear();
    _bgFrameName.clear();
    _invFlagMap.clear();
    _mapSCPFileName.clear();
    _mapSCPMap.clear();
    _defaultBGMap.clear();
    _mapFlags.clear();
    _mapJudgementMap.clear();
    _peopleSelectionSCPMap.clear();
    _psFlagMap.clear();
    _phoneSCPVec.clear();
    _captureMap.clear();
    _backlogVec.clear();
    _capStr.clear();
    _heartCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Folders and configuration

std::string DataManager::getWritablePathConfig() {
    // No separator is inserted before the folder name, so the writable path must already end in
    // one.
    return files().getWritablePath() + "Config/";
}

std::string DataManager::getWritablePathAutoSave() {
    // The closing "/" matters twice: autoSavePath appends file names directly, and
    // removeAutoSavedFiles cuts off exactly this one character.
    return files().getWritablePath() + "Auto/";
}

// Reads the file at every call and returns a map in which each key of kConfigKeys is present with
// its right type. That guarantee lets getMapObtain and getCleared use at() without a check.
// Replaced values live in the returned map alone and reach the disk with the next writeConfigKey.
eng::ValueMap DataManager::getConfMap() const {
    const std::string path = configPath();
    eng::ValueMap conf = files().getValueMapFromFile(path);
    auto holds = [](const eng::ValueMap& map, const ConfigKey& key) {
        // Presence is not enough: a "Map" stored as the string "true" fails here and is replaced.
        const eng::Value* v = map.find(key.name);
        return v && v->getType() == key.type;
    };
    bool complete = true;
    for (const ConfigKey& key : kConfigKeys) complete = complete && holds(conf, key);
    // The usual way out, which spares reading the template.
    if (complete) return conf;

    // A key that is missing or holds another type reads as the template's value (or, when the
    // template has none of that type either, as the value a first run starts with).
    const eng::ValueMap tmpl = files().getValueMapFromFile(kSaveTemplate);
    // Each key is repaired on its own, so a bad "Map" does not cost the player a good "SCP"
    // checkpoint.
    for (const ConfigKey& key : kConfigKeys) {
        if (holds(conf, key)) continue;
        const eng::Value* found = conf.find(key.name);
        std::string what = found ? "found " + valueTypeName(*found) : "not found";
        // The found value is quoted only when it is a scalar; an array, a dictionary or a null is
        // described by its type name alone.
        if (found && found->getType() != eng::Value::Type::Vector && found->getType() != eng::Value::Type::Map &&
            found->getType() != eng::Value::Type::Null)
            what += " \"" + found->asString() + "\"";
        // The template is held to the same type check, so a bad entry there cannot replace one
        // wrong type with another.
        if (holds(tmpl, key)) {
            eng::log("config: expected key \"%s\" in %s to be %s, %s; using the value of %s", key.name,
                     path.c_str(), key.typeName, what.c_str(), kSaveTemplate);
            conf.set(key.name, *tmpl.find(key.name));
        } else {
            const eng::Value first = key.type == eng::Value::Type::String ? eng::Value(kNoCheckpoint) : eng::Value(false);
            eng::log("config: expected key \"%s\" in %s to be %s, %s, and %s has none; using %s", key.name,
                     path.c_str(), key.typeName, what.c_str(), kSaveTemplate, first.asString().c_str());
            conf.set(key.name, first);
        }
    }
    return conf;
}

// The whole file is rewritten, so the other keys must be read first or they would be lost. Any
// value that getConfMap had to replace is stored along with the new one.
void DataManager::writeConfigKey(const char* key, eng::Value value) {
    eng::ValueMap conf = getConfMap();
    conf.set(key, std::move(value));
    const std::string path = configPath();
    // Nothing is kept in memory, so after a failed write the next query sees what the disk holds.
    if (!files().writeValueMapToFile(conf, path))
        eng::log("config: could not write %s; \"%s\" keeps its old value", path.c_str(), key);
}

void DataManager::save(const std::string& scpFileName) {
    eng::log("dm save");
    // Episode entries are compared without the extension. Without ".plist" in the name, find gives
    // npos and substr keeps the whole text.
    const std::string key = scpFileName.substr(0, scpFileName.find(".plist"));
    eng::log("sub = %s", key.c_str());
    const eng::ValueVector episodes = files().getValueVectorFromFile(kEpisodeList);
    for (const eng::Value& entry : episodes) {
        if (entry.asString() == key) {
            // Stores the name as it was given, extension included: "A.plist" is looked up as "A"
            // but saved as "A.plist". A name outside the episode list leaves the loop without a
            // match, and the old checkpoint stays.
            writeConfigKey("SCP", eng::Value(scpFileName));
            return;
        }
    }
}

// Kept in the configuration rather than in a map file, so removeAutoSavedFiles does not lock the
// map again.
void DataManager::mapObtain(bool obtained) {
    eng::log("map obtain");
    writeConfigKey("Map", eng::Value(obtained));
}

bool DataManager::getMapObtain() const {
    return getConfMap().at("Map").asBool();
}

void DataManager::clearGame(bool cleared) {
    eng::log("clear game");
    writeConfigKey("Cleared", eng::Value(cleared));
}

bool DataManager::getCleared() const {
    return getConfMap().at("Cleared").asBool();
}

bool DataManager::isFirstTime() const {
    const eng::ValueMap conf = getConfMap();
    const eng::Value* scp = conf.find("SCP");
    // Without any "SCP" there is no checkpoint to continue from.
    if (!scp) return true;
    // A configuration whose "SCP" was missing or of a wrong type arrives here with the template's
    // value, or with the no-checkpoint text when the template has no string.
    return scp->asString() == kNoCheckpoint;
}

// ---------------------------------------------------------------------------------------------
// Situation and backlog

void DataManager::updateSituation(int episode, int chapter, int phase) {
    setEpisode(episode);
    setChapter(chapter);
    setPhase(phase);
}

void DataManager::pushBackLog(const std::string& line) {
    // A loop rather than one drop, so that a backlog handed in longer than 20 comes back in bounds.
    while (_backlogVec.size() > kBacklogLength) _backlogVec.erase(_backlogVec.begin());
    // Below the limit the line is simply appended. At 20 lines the rotation below makes the second
    // oldest line the first, and the oldest slot at the back is overwritten, so the order stays
    // oldest to newest.
    if (_backlogVec.size() < kBacklogLength) {
        _backlogVec.push_back(line);
        return;
    }
    // Full: the oldest line's string moves to the back and takes the new line in its own room, so
    // that a game that has filled its backlog does not allocate for every line.
    std::rotate(_backlogVec.begin(), _backlogVec.begin() + 1, _backlogVec.end());
    _backlogVec.back().assign(line);
}

// ---------------------------------------------------------------------------------------------
// Conversations

void DataManager::prepareConvMap(const std::string& file) {
    // Records the conversation asked for here, whereas _convMapFile follows every load, including
    // those made by completion checks.
    _convFileName = file;
    eng::log("_convFileName = %s", _convFileName.c_str());
    const std::string path = autoSavePath(kConvPrefix, file);
    const bool exist = files().isFileExist(path);
    eng::log("exist = %s", boolText(exist));
    // The packaged file is copied only when no working copy exists; copying it again would wipe
    // the topics already read.
    if (!exist) {
        const eng::ValueMap packaged = files().getValueMapFromFile(file);
        // An empty result is not written, because an empty working copy would count as existing
        // and block the copy at every later visit.
        if (packaged.empty())
            eng::log("prepareConvMap: expected topics in %s, found none; no working copy made", file.c_str());
        else if (!files().writeValueMapToFile(packaged, path))
            eng::log("prepareConvMap: could not write %s", path.c_str());
    }
    // Loaded from the working copy, not from the packaged map, so _convMap is empty when no copy
    // could be made.
    loadConvMap(file);
}

// Replaces whatever conversation was in memory without saving it.
void DataManager::loadConvMap(const std::string& file) {
    eng::log("loadConvMap : %s", file.c_str());
    const std::string path = autoSavePath(kConvPrefix, file);
    _convMap = readMapIfPresent(path);
    // Set even when the file was missing and the map is empty; updateCurrentConvMap relies on it
    // to know whose topics are loaded.
    _convMapFile = file;
    eng::log("loaded convmap size = %lu", static_cast<unsigned long>(_convMap.size()));
}

// Writes the map now in memory under the given name, whichever conversation it came from, so the
// caller has to make sure that the two belong together.
void DataManager::saveConvMap(const std::string& file) {
    const std::string path = autoSavePath(kConvPrefix, file);
    if (!files().writeValueMapToFile(_convMap, path))
        eng::log("saveConvMap: could not write %s", path.c_str());
}

void DataManager::updateCurrentConvMap(const std::string& file, const std::string& topic,
                                       const std::string& subKey, const eng::Value& value) {
    // A completion check may have loaded another conversation meanwhile; writing that one's topics
    // into this file's working copy would lose this file's progress.
    if (file != _convMapFile) {
        eng::log("updateCurrentConvMap: the loaded conversation is %s, not %s; loading %s first",
                 _convMapFile.c_str(), file.c_str(), file.c_str());
        loadConvMap(file);
    }
    eng::Value* entry = _convMap.find(topic);
    // A topic must already be there as a dictionary. Nothing is created here, so a misspelt topic
    // cannot add an entry that would then count in the completion check.
    if (!entry || !entry->isMap()) {
        eng::log(
            "updateCurrentConvMap: expected topic \"%s\" in the conversation %s, not found; nothing changed",
            topic.c_str(), file.c_str());
        return;
    }
    // Changes the loaded map in place, then writes the whole conversation, so progress does not
    // wait for a later save.
    entry->map().set(subKey, value);
    saveConvMap(file);
}

// Judges the working copy on disk and leaves that conversation loaded in _convMap. Other code that
// then updates its own conversation depends on the name check in updateCurrentConvMap.
bool DataManager::confirmConvFlagCompletion(const std::string& file) {
    loadConvMap(file);
    bool b = true;
    // A missing or empty conversation counts as unfinished, so one the player has never opened
    // cannot pass.
    if (_convMap.empty()) {
        eng::log("%s is missing", file.c_str());
        b = false;
    } else {
        for (const auto& [topic, entry] : _convMap) {
            const bool isRead = entry.asValueMap().at("isRead").asBool();
            eng::log("%s : %s : isRead == %s", file.c_str(), topic.c_str(), isRead ? "TRUE" : "FALSE");
            if (!isRead) {
                b = false;
                // One unread topic decides the answer, so the remaining topics are neither tested
                // nor logged.
                break;
            }
        }
    }
    eng::log("b = %s", boolText(b));
    return b;
}

// Stops at the first unfinished conversation, which stays loaded in _convMap; if all are finished,
// the last one does. An empty list gives true. Inside this method the parameter hides the files()
// helper.
bool DataManager::confirmConvFlagCompletionFromMultipleFiles(const std::vector<std::string>& files) {
    bool b = true;
    for (const std::string& file : files) {
        if (!confirmConvFlagCompletion(file)) {
            b = false;
            break;
        }
    }
    eng::log("b = %s", boolText(b));
    return b;
}

// ---------------------------------------------------------------------------------------------
// Investigation flags

void DataManager::prepareInvFlagFile(const std::string& sheet) {
    const std::string path = autoSavePath(kInvFlagPrefix, sheet);
    const bool exist = files().isFileExist(path);
    eng::log("exist = %s", boolText(exist));
    if (!exist) {
        // Only the frame names of the sheet matter: each becomes one flag, and the frame data is
        // dropped.
        const eng::ValueMap frames = files().getValueMapFromFile(sheet).at("frames").asValueMap();
        // No file is written for an empty sheet, so the next call tries again instead of finding
        // an empty flag file.
        if (frames.empty()) {
            eng::log("prepareInvFlagFile: expected a \"frames\" dictionary in %s, found none; no flags made",
                     sheet.c_str());
        } else {
            eng::ValueMap flags;
            flags.reserve(frames.size());
            for (const auto& [frameName, frame] : frames) flags.set(frameName, eng::Value(false));
            if (!files().writeValueMapToFile(flags, path))
                eng::log("prepareInvFlagFile: could not write %s", path.c_str());
        }
    }
    // The flags are read back from disk, so after a failed write _invFlagMap is empty, not filled
    // with the flags just built.
    loadInvFlagMap(sheet);
}

void DataManager::updateCurrentInvFlag(const std::string& frameName, bool examined) {
    // Changes memory alone; confirmInvFlagCompletion sees the change after saveInvFlagMap. A frame
    // name without a flag is added here, which also raises the number of flags that the check
    // counts.
    _invFlagMap.set(frameName, eng::Value(examined));
}

// The map does not remember its sheet, so the name must be that of the sheet loaded last; another
// name would overwrite that sheet's flags.
void DataManager::saveInvFlagMap(const std::string& sheet) {
    const std::string path = autoSavePath(kInvFlagPrefix, sheet);
    if (!files().writeValueMapToFile(_invFlagMap, path))
        eng::log("saveInvFlagMap: could not write %s", path.c_str());
}

void DataManager::loadInvFlagMap(const std::string& sheet) {
    const std::string path = autoSavePath(kInvFlagPrefix, sheet);
    _invFlagMap = readMapIfPresent(path);
}

// Reads the saved flags into a local map, so the sheet under investigation stays loaded in
// _invFlagMap.
bool DataManager::confirmInvFlagCompletion(const std::string& sheet) {
    eng::log("confirm Inv Flag for single file : %s", sheet.c_str());
    const std::string path = autoSavePath(kInvFlagPrefix, sheet);
    const eng::ValueMap flags = readMapIfPresent(path);
    int flagCount = 0;
    for (const auto& [frameName, flag] : flags)
        if (flag.asBool()) ++flagCount;
    eng::log("flag Count = %d, flagMap.size = %lu", flagCount, static_cast<unsigned long>(flags.size()));
    // True when exactly one flag is still unset: of 6 flags, 5 set gives true, while 4 or 6 set
    // give false. A missing or empty file gives false, because 0 + 1 is not 0. Adding on the left
    // also avoids subtracting from an unsigned size of 0.
    return static_cast<size_t>(flagCount) + 1 == flags.size();
}

// Goes on after a failure, unlike the conversation check, so that the log names each unfinished
// sheet. An empty list gives true.
bool DataManager::confirmInvFlagCompletionFromMultipleFiles(const std::vector<std::string>& sheets) {
    eng::log("confirm Inv Flag for multiple files");
    bool b = true;
    for (const std::string& sheet : sheets) {
        // Once autoSavePath has flattened it, this leads to the same file that
        // confirmInvFlagCompletion reads.
        const std::string name = "invFlag_" + sheet;
        const bool exist = checkExistFileInAutoSavePath(name);
        eng::log("inv flag file [ %s ] exist = %s", name.c_str(), boolText(exist));
        if (!exist || !confirmInvFlagCompletion(sheet)) {
            eng::log("Inv flag false in %s", sheet.c_str());
            b = false;
        }
    }
    return b;
}

// ---------------------------------------------------------------------------------------------
// Floor map

void DataManager::prepareMapSCP(const std::string& file) {
    _mapSCPFileName = file;
    _mapSCPMap = files().getValueMapFromFile(file);
}

void DataManager::prepareMapFlag(const std::string& file) {
    const std::string path = autoSavePath(kMapFlagPrefix, file);
    const bool exist = files().isFileExist(path);
    eng::log("map flag exist = %s", boolText(exist));
    // Saved flags win over the packaged file, which is not even read then, so visited places stay
    // visited.
    if (exist) {
        _mapFlags = files().getValueMapFromFile(path);
        return;
    }
    const eng::ValueMap packaged = files().getValueMapFromFile(file);
    eng::ValueMap flags;
    flags.reserve(packaged.size());
    // Only the keys are taken from the packaged file; whatever value a place has there, its flag
    // starts as false.
    for (const auto& [key, value] : packaged) flags.set(key, eng::Value(false));
    if (flags.empty())
        eng::log("prepareMapFlag: expected places in %s, found none; no flag file made", file.c_str());
    else if (!files().writeValueMapToFile(flags, path))
        eng::log("prepareMapFlag: could not write %s", path.c_str());
    // Memory takes the new flags even when the write failed, so play can go on and a later
    // saveMapFlag can still store them. The move comes last because the write above needs the map.
    _mapFlags = std::move(flags);
}

void DataManager::updateMapFlag(const std::string& key, bool done) {
    // Unlike the investigation flags, an unknown key is refused: an added one would become a
    // further condition in confirmMapFlag.
    eng::Value* flag = _mapFlags.find(key);
    if (!flag) {
        eng::log("updateMapFlag: expected map flag \"%s\", not found; nothing changed", key.c_str());
        return;
    }
    *flag = eng::Value(done);
}

void DataManager::saveMapFlag(const std::string& file) {
    const std::string path = autoSavePath(kMapFlagPrefix, file);
    if (!files().writeValueMapToFile(_mapFlags, path))
        eng::log("saveMapFlag: could not write %s", path.c_str());
}

// Replaces the flags in memory; without a saved file they become empty.
void DataManager::loadMapFlag(const std::string& file) {
    const std::string path = autoSavePath(kMapFlagPrefix, file);
    _mapFlags = readMapIfPresent(path);
}

// Tests the saved flags, and the reload drops any updateMapFlag change not yet stored by
// saveMapFlag. With no saved file, or an empty one, there is nothing unset and the answer is true;
// existMapFlag tells that case apart.
bool DataManager::confirmMapFlag(const std::string& file) {
    loadMapFlag(file);
    bool b = true;
    for (const auto& [key, flag] : _mapFlags) {
        // The loop runs on after a false flag, and the log shows the running result: with the
        // flags true, false, true it prints true, false, false.
        if (!flag.asBool()) b = false;
        eng::log("confirm map flag, %s, %s", key.c_str(), boolText(b));
    }
    return b;
}

bool DataManager::existMapFlag(const std::string& file) const {
    return files().isFileExist(autoSavePath(kMapFlagPrefix, file));
}

void DataManager::prepareMapJudgement(const std::string& file) {
    _mapJudgementMap = files().getValueMapFromFile(file);
}

// ---------------------------------------------------------------------------------------------
// People selection and phone

void DataManager::preparePeopleSelectionSCP(const std::string& file) {
    _peopleSelectionSCPMap = files().getValueMapFromFile(file);
    for (const auto& [key, lines] : _peopleSelectionSCPMap) eng::log("psscpmap key = %s", key.c_str());
}

// Takes the person out of the loaded map only; calling preparePeopleSelectionSCP again brings the
// entry back.
void DataManager::removePeopleSelection(const std::string& personKey) {
    _peopleSelectionSCPMap.erase(personKey);
}

void DataManager::preparePeopleSelectionFlag(const std::string& file) {
    eng::log("dm preparePeopleSelectionFlag, filename = %s", file.c_str());
    const eng::ValueMap packaged = files().getValueMapFromFile(file);
    for (const auto& [key, value] : packaged) {
        eng::log("kv.first = %s", key.c_str());
        // Flags are added to those already in the map, which is not cleared first. After two files
        // both sets must be completed, and a key found in both starts again at false.
        _psFlagMap.set(key, eng::Value(false));
    }
}

void DataManager::updatePeopleSelectionFlag(const std::string& personKey) {
    eng::Value* flag = _psFlagMap.find(personKey);
    if (!flag) {
        eng::log(
            "updatePeopleSelectionFlag: expected people-selection flag \"%s\", not found; nothing changed",
            personKey.c_str());
        return;
    }
    *flag = eng::Value(true);
}

// An empty flag map gives true, so the flags have to be prepared before this is asked. The whole
// map is walked in order to log each person still open.
bool DataManager::confirmPSFlagCompletion() const {
    bool b = true;
    for (const auto& [key, flag] : _psFlagMap) {
        if (!flag.asBool()) {
            eng::log("PSFlagCompletion %s is false", key.c_str());
            b = false;
        }
    }
    return b;
}

void DataManager::preparePhoneSCP(const std::string& file) {
    _phoneSCPVec = files().getValueVectorFromFile(file);
}

// ---------------------------------------------------------------------------------------------
// Screenshots

void DataManager::saveCaptureMap(const std::string& key, const std::string& path) {
    // The default file fixes which keys exist; the entry found below is overwritten, and a key
    // without one is refused.
    if (_captureMap.empty()) _captureMap = files().getValueMapFromFile(kCaptureMapDefault);
    eng::Value* entry = _captureMap.find(key);
    if (!entry) {
        eng::log("saveCaptureMap: expected a screenshot key of %s, found \"%s\"; nothing recorded",
                 kCaptureMapDefault, key.c_str());
        return;
    }
    *entry = eng::Value(path);
    // The whole map is written for each screenshot, so a recorded path does not depend on a later
    // save call.
    const std::string file = autoSavePath("", kCaptureMapSaved);
    if (!files().writeValueMapToFile(_captureMap, file))
        eng::log("saveCaptureMap: could not write %s", file.c_str());
}

std::string DataManager::getCapturePath(const std::string& key) {
    // Loaded on demand. While no saved file exists the map stays empty, and the file is looked for
    // again at the next call.
    if (_captureMap.empty()) {
        const std::string file = autoSavePath("", kCaptureMapSaved);
        _captureMap = readMapIfPresent(file);
    }
    const eng::Value* entry = _captureMap.find(key);
    if (!entry) {
        eng::log("getCapturePath: expected a recorded screenshot key, found \"%s\"; no path", key.c_str());
        return {};
    }
    return entry->asString();
}

// ---------------------------------------------------------------------------------------------
// Housekeeping

void DataManager::removeAutoSavedFiles() {
    // Deletes the working files but not the maps in memory, which resetState clears; a save call
    // made in between would write a map back to disk.
    std::string dir = getWritablePathAutoSave();
    dir.pop_back();  // W + "Auto"; entries are joined with "/"
    // The names are collected before the first deletion, so the folder is not changed while it is
    // being listed. "." and ".." stand for the folder itself and its parent and must not reach the
    // loop that deletes.
    std::vector<std::string> names;
    for (std::string& name : files().listDirectory(dir)) {
        eng::log("dentName = %s", name.c_str());
        if (name != "." && name != "..") names.push_back(std::move(name));
    }
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        // The folder holds files only; anything else found there is not ours to delete.
        if (files().isDirectoryExist(path)) {
            eng::log("removeAutoSavedFiles: expected files only, found the folder %s; left in place",
                     path.c_str());
            continue;
        }
        files().removeFile(path);
    }
}

bool DataManager::checkExistFileInAutoSavePath(const std::string& name) const {
    // The name has to carry its prefix already, as in "invFlag_" plus the sheet; separators are
    // flattened as they were on saving.
    return files().isFileExist(autoSavePath("", name));
}

// ---------------------------------------------------------------------------------------------
// Item lists

void DataManager::initItemMaps() {
    // Loads the packaged lists, not the "Saved_" copies, and overwrites all four maps, so grants
    // made earlier are gone from memory. The result of itemMapOfType is used without a null check
    // because the loop stays within the types its switch knows.
    for (int type = CHARA; type <= PICTURE; ++type)
        *itemMapOfType(type, "initItemMaps") = files().getValueMapFromFile(kItemListFiles[type]);
}

// Gives a pointer into this object, so changes through it reach the stored list. The operation
// name serves the log line for an unknown type, for which the result is null.
eng::ValueMap* DataManager::itemMapOfType(int type, const char* operation) {
    switch (type) {
        case CHARA:
            return &_itemMapChara;
        case CURIOUS:
            return &_itemMapCuriousThing;
        case MURDER:
            return &_itemMapMurderRelated;
        case PICTURE:
            return &_itemMapPicture;
        default:
            eng::log("%s: expected an item list type 0-3, found %d; nothing changed", operation, type);
            return nullptr;
    }
}

// Returns a copy: changing it does not change the stored list, and it does not follow later
// grants. An unknown type gives an empty map without a log line.
eng::ValueMap DataManager::getItemMapFromType(int type) const {
    switch (type) {
        case CHARA:
            return _itemMapChara;
        case CURIOUS:
            return _itemMapCuriousThing;
        case MURDER:
            return _itemMapMurderRelated;
        case PICTURE:
            return _itemMapPicture;
        default:
            return {};
    }
}

void DataManager::setObtained(int type, const std::string& key, bool obtained, const char* operation) {
    eng::ValueMap* list = itemMapOfType(type, operation);
    // Passing this test also proves that the type is a valid index for kItemListFiles in the
    // message below.
    if (!list) return;
    eng::Value* entry = list->find(key);
    if (!entry || !entry->isMap()) {
        eng::log("%s: expected item \"%s\" in %s, not found; nothing changed", operation, key.c_str(),
                 kItemListFiles[type]);
        return;
    }
    // The entry's dictionary is copied, changed and put back whole, so the item's other fields are
    // kept. Setting "Obtained" to the value it already has changes nothing, so repeated grants do
    // no harm.
    eng::ValueMap changed = entry->asValueMap();
    changed.set("Obtained", eng::Value(obtained));
    *entry = eng::Value(std::move(changed));
}

// Marks the item in memory only; saveItemMaps has to follow for it to reach the disk.
void DataManager::obtainItem(int type, const std::string& key) {
    setObtained(type, key, true, "obtainItem");
}

void DataManager::removeItem(int type, const std::string& key) {
    setObtained(type, key, false, "removeItem");
}

void DataManager::saveItemMaps() {
    for (int type = CHARA; type <= PICTURE; ++type) {
        const std::string path = autoSavePath(kSavedItemsPrefix, kItemListFiles[type]);
        // A failed list is logged and the loop goes on, so one bad write does not keep the
        // remaining lists from being saved.
        if (!files().writeValueMapToFile(*itemMapOfType(type, "saveItemMaps"), path))
            eng::log("saveItemMaps: could not write %s", path.c_str());
    }
}

// Rebuilds the item state for a start in the middle of the story. The lists must be loaded first,
// because grants change existing entries only. The key is compared with the episode entries as it
// is; unlike in save, no extension is cut off.
void DataManager::prepareNeededItemsProduction(const std::string& scpKey) {
    eng::log("prepareitems prod->");
    const eng::ValueVector episodes = files().getValueVectorFromFile(kEpisodeList);
    if (episodes.empty()) {
        // Without the list every position would read as 0 and lock the floor map for nothing.
        eng::log("prepareNeededItemsProduction: expected story entries in %s, found none; nothing granted",
                 kEpisodeList);
        return;
    }
    // The starting value is one past the last place, so a key not in the list counts as being
    // after the whole story: with 90 entries the position is 90, and every row up to threshold 87
    // is granted.
    size_t index = episodes.size();
    for (size_t i = 0; i < episodes.size(); ++i) {
        if (episodes[i].asString() == scpKey) {
            index = i;
            break;
        }
    }
    // Every row is tried, so grants add up along the story. An item in two passed rows, such as
    // Picture_10.png at 55 and 80, is simply marked twice. Rows not yet passed take nothing away.
    for (const ProductionGrantRow& row : kProductionGrants) {
        const bool passed = index > static_cast<size_t>(row.threshold);
        if (passed)
            for (const ItemGrant& item : row.items) obtainItem(item.type, item.key);
        // Called with false as well, so a start before the threshold locks a map that an earlier
        // play had unlocked. This goes to the configuration file at once, apart from the item
        // lists.
        if (row.setsMap) mapObtain(passed);
    }
    saveItemMaps();
}

// Changes memory only, so the caller has to run saveItemMaps to keep the grants. The scan does not
// stop at a match, so further rows with the same step would be granted too.
void DataManager::prepareNeededItems(int step) {
    for (const StepGrantRow& row : kStepGrants) {
        if (row.step != step) continue;
        for (const ItemGrant& item : row.items) obtainItem(item.type, item.key);
    }
}
