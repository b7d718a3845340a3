#pragma once

#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"

// The four info lists of the game, one item map each.
enum ItemListType {
    CHARA = 0,    // people
    CURIOUS = 1,  // curious things
    MURDER = 2,   // case-related items
    PICTURE = 3,  // photos
};

// The single store of the running game's state: story situation and place, the four item lists,
// the working data of conversations, investigations, the floor map, people selection and phone
// calls, screenshot paths, the backlog, the loading caption and the heart count.
//
// It also owns the two folders under the writable folder W: W + "Config/" with "config.plist",
// which survives between playthroughs, and W + "Auto/" with what the current playthrough saves.
// Every file goes through the engine's file layer; property lists are written whole and atomically.
//
// A node only so that it can carry the managers' life cycle; it is never added to a scene.
class DataManager : public eng::Node {
  public:
    static DataManager* getInstance();

    bool init() override;

    // --- fields: a getter returning a copy and a setter replacing the value, in field order ---
    virtual int getEpisode() const { return _episode; }
    virtual void setEpisode(int v) { _episode = v; }
    virtual int getChapter() const { return _chapter; }
    virtual void setChapter(int v) { _chapter = v; }
    virtual int getPhase() const { return _phase; }
    virtual void setPhase(int v) { _phase = v; }
    virtual std::string getPlace() const { return _place; }
    virtual void setPlace(std::string v) { _place = std::move(v); }
    virtual eng::ValueMap getItemMapChara() const { return _itemMapChara; }
    virtual void setItemMapChara(eng::ValueMap v) { _itemMapChara = std::move(v); }
    virtual eng::ValueMap getItemMapCuriousThing() const { return _itemMapCuriousThing; }
    virtual void setItemMapCuriousThing(eng::ValueMap v) { _itemMapCuriousThing = std::move(v); }
    virtual eng::ValueMap getItemMapMurderRelated() const { return _itemMapMurderRelated; }
    virtual void setItemMapMurderRelated(eng::ValueMap v) { _itemMapMurderRelated = std::move(v); }
    virtual eng::ValueMap getItemMapPicture() const { return _itemMapPicture; }
    virtual void setItemMapPicture(eng::ValueMap v) { _itemMapPicture = std::move(v); }
    virtual eng::ValueMap getConvMap() const { return _convMap; }
    virtual void setConvMap(eng::ValueMap v) { _convMap = std::move(v); }
    virtual std::string getConvFileName() const { return _convFileName; }
    virtual void setConvFileName(std::string v) { _convFileName = std::move(v); }
    virtual std::string getInvSheetName() const { return _invSheetName; }
    virtual void setInvSheetName(std::string v) { _invSheetName = std::move(v); }
    virtual std::string getInvSCPName() const { return _invSCPName; }
    virtual void setInvSCPName(std::string v) { _invSCPName = std::move(v); }
    virtual std::string getbgFrameName() const { return _bgFrameName; }
    virtual void setbgFrameName(std::string v) { _bgFrameName = std::move(v); }
    virtual eng::ValueMap getInvFlagMap() const { return _invFlagMap; }
    virtual void setInvFlagMap(eng::ValueMap v) { _invFlagMap = std::move(v); }
    virtual std::string getMapSCPFileName() const { return _mapSCPFileName; }
    virtual void setMapSCPFileName(std::string v) { _mapSCPFileName = std::move(v); }
    virtual eng::ValueMap getMapSCPMap() const { return _mapSCPMap; }
    virtual void setMapSCPMap(eng::ValueMap v) { _mapSCPMap = std::move(v); }
    virtual eng::ValueMap getDefaultBGMap() const { return _defaultBGMap; }
    virtual void setDefaultBGMap(eng::ValueMap v) { _defaultBGMap = std::move(v); }
    virtual eng::ValueMap getMapFlags() const { return _mapFlags; }
    virtual void setMapFlags(eng::ValueMap v) { _mapFlags = std::move(v); }
    virtual eng::ValueMap getMapJudgementMap() const { return _mapJudgementMap; }
    virtual void setMapJudgementMap(eng::ValueMap v) { _mapJudgementMap = std::move(v); }
    virtual eng::ValueMap getPeopleSelectionSCPMap() const { return _peopleSelectionSCPMap; }
    virtual void setPeopleSelectionSCPMap(eng::ValueMap v) { _peopleSelectionSCPMap = std::move(v); }
    virtual eng::ValueMap getPSFlagMap() const { return _psFlagMap; }
    virtual void setPSFlagMap(eng::ValueMap v) { _psFlagMap = std::move(v); }
    virtual eng::ValueVector getPhoneSCPVec() const { return _phoneSCPVec; }
    virtual void setPhoneSCPVec(eng::ValueVector v) { _phoneSCPVec = std::move(v); }
    virtual eng::ValueMap getCaptureMap() const { return _captureMap; }
    virtual void setCaptureMap(eng::ValueMap v) { _captureMap = std::move(v); }
    virtual std::vector<std::string> getBacklogVec() const { return _backlogVec; }
    virtual void setBacklogVec(std::vector<std::string> v) { _backlogVec = std::move(v); }
    virtual std::string getCapStr() const { return _capStr; }
    virtual void setCapStr(std::string v) { _capStr = std::move(v); }
    virtual int getHeartCount() const { return _heartCount; }
    virtual void setHeartCount(int v) { _heartCount = v; }

    // --- folders ---
    static std::string getWritablePathConfig();    // W + "Config/"
    static std::string getWritablePathAutoSave();  // W + "Auto/"

    // --- configuration file (W + "Config/config.plist") ---
    // Records `scpFileName` as the checkpoint "SCP" when "EpisodeList.plist" lists its name up to
    // the first ".plist"; the full name is stored.
    void save(const std::string& scpFileName);
    void mapObtain(bool obtained);
    bool getMapObtain() const;
    void clearGame(bool cleared);
    bool getCleared() const;
    // True while no checkpoint has been recorded ("SCP" is exactly "NO_DATA").
    bool isFirstTime() const;
    // A fresh read of the configuration. A file that is missing, unreadable or lacks "SCP", "Map"
    // or "Cleared" takes the packaged template's value for each missing key.
    eng::ValueMap getConfMap() const;

    // --- story situation and backlog (memory only) ---
    void updateSituation(int episode, int chapter, int phase);
    // Appends a shown line; the backlog keeps the last 20, oldest first.
    void pushBackLog(const std::string& line);
    static constexpr size_t kBacklogLength = 20;

    // --- conversations (working copies W + "Auto/conv_" + file) ---
    void prepareConvMap(const std::string& file);
    void loadConvMap(const std::string& file);
    void saveConvMap(const std::string& file);
    void updateCurrentConvMap(const std::string& file, const std::string& topic, const std::string& subKey,
                              const eng::Value& value);
    bool confirmConvFlagCompletion(const std::string& file);
    bool confirmConvFlagCompletionFromMultipleFiles(const std::vector<std::string>& files);

    // --- investigation flags (W + "Auto/invFlag_" + sheet) ---
    void prepareInvFlagFile(const std::string& sheet);
    void updateCurrentInvFlag(const std::string& frameName, bool examined);
    void saveInvFlagMap(const std::string& sheet);
    void loadInvFlagMap(const std::string& sheet);
    // Complete when exactly one flag is still false: the background frame, which is never examined.
    bool confirmInvFlagCompletion(const std::string& sheet);
    bool confirmInvFlagCompletionFromMultipleFiles(const std::vector<std::string>& sheets);

    // --- floor map (flags in W + "Auto/mapFlag_" + file) ---
    void prepareMapSCP(const std::string& file);
    void prepareMapFlag(const std::string& file);
    void updateMapFlag(const std::string& key, bool done);
    void saveMapFlag(const std::string& file);
    void loadMapFlag(const std::string& file);
    bool confirmMapFlag(const std::string& file);
    bool existMapFlag(const std::string& file) const;
    void prepareMapJudgement(const std::string& file);

    // --- people selection and phone (memory only) ---
    void preparePeopleSelectionSCP(const std::string& file);
    void removePeopleSelection(const std::string& personKey);
    void preparePeopleSelectionFlag(const std::string& file);
    void updatePeopleSelectionFlag(const std::string& personKey);
    bool confirmPSFlagCompletion() const;
    void preparePhoneSCP(const std::string& file);

    // --- screenshots (W + "Auto/CaptureMap.plist") ---
    void saveCaptureMap(const std::string& key, const std::string& path);
    std::string getCapturePath(const std::string& key);

    // --- housekeeping ---
    // Deletes every file directly in W + "Auto/"; memory and "Config/" are left as they are.
    void removeAutoSavedFiles();
    bool checkExistFileInAutoSavePath(const std::string& name) const;

    // --- item lists ---
    void initItemMaps();
    // A copy of list `type` (0-3); any other type gives an empty map.
    eng::ValueMap getItemMapFromType(int type) const;
    void obtainItem(int type, const std::string& key);
    void removeItem(int type, const std::string& key);
    // Writes the four lists to W + "Auto/Saved_" + their packaged file names.
    void saveItemMaps();
    // Grants what the story up to `scpKey` (an "EpisodeList.plist" entry) would have granted, sets
    // "Map" by the position and saves the lists.
    void prepareNeededItemsProduction(const std::string& scpKey);
    // The grants of one story step (memory only).
    void prepareNeededItems(int step);

    // Puts every in-memory field back as it was at creation. The game never calls this: the store
    // lives for the whole process. Tests use it to start each case from a fresh store.
    void resetState();

  private:
    static DataManager* _dataManager;

    // The item list of `type`, or null (logged) for a type outside 0-3.
    eng::ValueMap* itemMapOfType(int type, const char* operation);
    void setObtained(int type, const std::string& key, bool obtained, const char* operation);
    // Reads the configuration, sets one key, writes the whole file back.
    void writeConfigKey(const char* key, eng::Value value);

    int _episode = 0;
    int _chapter = 0;
    int _phase = 0;
    std::string _place;
    eng::ValueMap _itemMapChara;
    eng::ValueMap _itemMapCuriousThing;
    eng::ValueMap _itemMapMurderRelated;
    eng::ValueMap _itemMapPicture;
    eng::ValueMap _convMap;
    // The conversation file whose working copy _convMap was last loaded from.
    std::string _convMapFile;
    std::string _convFileName;
    std::string _invSheetName;
    std::string _invSCPName;
    std::string _bgFrameName;
    eng::ValueMap _invFlagMap;
    std::string _mapSCPFileName;
    eng::ValueMap _mapSCPMap;
    eng::ValueMap _defaultBGMap;
    eng::ValueMap _mapFlags;
    eng::ValueMap _mapJudgementMap;
    eng::ValueMap _peopleSelectionSCPMap;
    eng::ValueMap _psFlagMap;
    eng::ValueVector _phoneSCPVec;
    eng::ValueMap _captureMap;
    std::vector<std::string> _backlogVec;
    std::string _capStr;
    int _heartCount = 0;
};
