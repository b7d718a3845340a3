// The demo pack against the code that reads it: every sheet the build draws loads, every frame the
// portraits, the side views, the assistant's window and the prologue cuts name is in a loaded sheet,
// the item lists hold every entry the story grants, and the screenplays use only known command
// words, characters and pictures of the pack.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/widgets/ParticleSystem.h"
#include "game/hud/InvestigationLayer.h"
#include "game/screenplay/SymbolProcessor.h"
#include "game/stage/Character.h"
#include "game/stage/Dare.h"
#include "game/stage/EffectManager.h"
#include "game/stage/EventLayerZavedaMurder.h"
#include "game/stage/SideView.h"
#include "game/state/DataManager.h"
#include "game/state/UtilityManager.h"

namespace fs = std::filesystem;

namespace {

// Both roots carry no trailing slash, so whoever builds a search path or a file name from them
// adds the "/". The two macros have to be defined by the build as string literals.
const std::string kDemo = ZEFINA_DEMO_DATA;
const std::string kGenerated = std::string(ZEFINA_BUILD_DIR) + "/demo";

// Sheet folders that the build draws.
constexpr const char* kSheetFolders[] = {"CHARA_SHEETS", "SIDE_SHEETS", "PROLOGUE", "OTHER_SHEETS"};

// The court screenplay's side views.
constexpr const char* kSideViewCharacters[] = {"Zefina", "Ageo"};

// Every test gets a fresh fixture object, so the folder and the log lines start anew, while the
// file lookup, the caches and the director are process-wide singletons. SetUp points those at the
// pack and TearDown clears them. The usual course of a test is to load sheets or lists, look up
// what the game would ask for, and end by comparing missingLines() with an empty list.
class DemoPack : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so an unbuilt pack gives this
        // one message instead of a failure for each sheet.
        ASSERT_TRUE(fs::is_directory(kGenerated + "/CHARA_SHEETS"))
            << "the demo pack's generated files are missing: build the demo_assets target";
        eng::Director::shared().reset();
        auto& files = eng::FileUtils::shared();
        // The package folder is searched directly, beside the two roots, so a file in it is found
        // by its bare name without an installed copy under the writable path.
        files.setSearchPaths({kDemo + "/", kGenerated + "/", kDemo + "/package/"});
        // The test's name keeps the folders of one run apart, and the random seed makes it
        // unlikely that two runs on one machine share a folder.
        writable = fs::temp_directory_path() /
                   ("zefina_pack_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(writable / "Auto");
        fs::create_directories(writable / "Config");
        files.setWritablePath(writable.string() + "/");
        eng::setLogToStderr(false);
        // The hook holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed. The line arrives as a view and is copied into a string, because the view need
        // not outlive the call.
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // The hook goes first: whatever the clean-up below logs must not reach a fixture that is
        // about to be destroyed.
        eng::setLogHook(nullptr);
        // Frames and textures left in the shared caches could satisfy a lookup in the next test
        // and hide a sheet that this next test failed to load.
        eng::SpriteFrameCache::shared().removeAll();
        eng::TextureCache::shared().removeAll();
        eng::Director::shared().reset();
        // With an error code the removal does not throw, so a folder that cannot be deleted leaves
        // litter behind but does not fail the test.
        std::error_code ec;
        fs::remove_all(writable, ec);
    }

    // Log lines that say a file or frame the code asked for is not there (fonts aside: the pack
    // leaves them to the installed fonts).
    std::vector<std::string> missingLines() const {
        std::vector<std::string> out;
        for (const std::string& l : logLines) {
            // rfind with position 0 matches only at the start of the line, which makes this a
            // prefix test.
            if (l.rfind("font:", 0) == 0) continue;
            // The lines are recognised by their wording alone. Whoever rewords one of these log
            // messages in the engine has to change the phrase here too, or the tests stop noticing
            // that kind of line.
            if (l.find("not found") != std::string::npos ||
                l.find("not in the sprite-frame cache") != std::string::npos ||
                l.find("expected") != std::string::npos)
                out.push_back(l);
        }
        return out;
    }

    // Looks only into the sprite-frame cache and loads nothing, so the caller must have loaded the
    // sheet before. An empty list counts as a failure, since it would otherwise pass without a
    // single lookup. The checks are not fatal, so one run reports each missing frame.
    void expectFrames(const std::vector<std::string>& names, const std::string& what) {
        EXPECT_FALSE(names.empty()) << what;
        for (const std::string& n : names)
            EXPECT_NE(eng::SpriteFrameCache::shared().getSpriteFrameByName(n), nullptr) << what << ": " << n;
    }

    // A name that is not in the list gives the list's length, because find then returns end().
    // With twelve names "None" gives 12, the index that stands for no one.
    int charaIndex(const std::string& name) {
        const auto names = UtilityManager::getInstance()->getCharaNameVecEng();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    // The test's own folder for what the game writes, made in SetUp and removed with its content
    // in TearDown.
    fs::path writable;
    // What the engine logged since SetUp, or since a test cleared it to drop lines it had provoked
    // on purpose.
    std::vector<std::string> logLines;
};

TEST_F(DemoPack, EveryDrawnSheetLoadsWithItsTexture) {
    int sheets = 0;
    for (const char* folder : kSheetFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(kGenerated + "/" + folder)) {
            if (entry.path().extension() != ".plist") continue;
            // The name is made relative to the generated folder, with forward slashes on every
            // platform, because the cache finds it through the search paths, as in
            // "OTHER_SHEETS/x.plist".
            const std::string name = fs::relative(entry.path(), kGenerated).generic_string();
            eng::SpriteFrameCache::shared().addSpriteFramesWithFile(name);
            EXPECT_TRUE(eng::SpriteFrameCache::shared().isSpriteFramesWithFileLoaded(name)) << name;
            ++sheets;
        }
    }
    // Without this count, folders that hold no sheet at all would pass, as the loop body would not
    // run.
    EXPECT_GT(sheets, 0);
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

TEST_F(DemoPack, PortraitsOfEveryCharacterHoldEveryFrameTheirAnimationsName) {
    const int count = static_cast<int>(UtilityManager::getInstance()->getCharaNameVecEng().size());
    ASSERT_EQ(count, 12) << "index 12 is left for no one";
    for (int chara = 0; chara < count; ++chara) {
        // The sheets have to be in the cache before the lookups below, which load nothing
        // themselves. removeCache at the end of the round is the counterpart, called with the same
        // index.
        Character::prepareCache(chara);
        for (int exp = 0; exp < 7; ++exp) {
            const std::string what =
                "character " + std::to_string(chara) + " expression " + std::to_string(exp);
            expectFrames({Character::getSPFileName(chara, exp)}, what);
            // Not every expression has to blink, and expectFrames rejects an empty list, so the
            // blink frames are asked for only where the character has them. Mouth frames have no
            // such condition and are required for all seven expressions.
            if (Character::hasBlinkFrames(chara, exp))
                expectFrames(Character::blinkFrameNames(chara, exp), what);
            expectFrames(Character::mouthFrameNames(chara, exp), what);
            // The change is checked in both directions between expression 0 and exp; changes
            // between two other expressions are not covered. When exp is 0, both calls ask for the
            // change from 0 to 0, and that list must not be empty either.
            expectFrames(Character::changeFrameNames(chara, 0, exp), what);
            expectFrames(Character::changeFrameNames(chara, exp, 0), what);
        }
        Character::removeCache(chara);
    }
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

// The message sound and the court's attack voice come from a character's place in the name list:
// each of the demo's people speaks with the voice of their own sex, and 12 is no one.
TEST_F(DemoPack, EveryCharacterSpeaksWithTheVoiceOfTheirPlaceInTheNameList) {
    struct Case {
        const char* name;
        Gender gender;
    };
    // The order here does not matter, because each index is looked up by name. What counts is the
    // place in the game's name list: moving a name there across the line between the voices fails
    // this test.
    const Case cases[] = {
        {"Zefina", FEMALE}, {"Hikari", FEMALE}, {"Sarasa", FEMALE}, {"Taeko", FEMALE},
        {"Mirei", FEMALE},  {"Kasumi", FEMALE}, {"Yuzuha", FEMALE}, {"Ageo", MALE},
        {"Shuto", MALE},    {"Sakon", MALE},    {"Zaveda", MALE},   {"Dizedazu", MALE},
    };
    UtilityManager* utility = UtilityManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An unlisted name would come back as 12, and the gender check would then ask about no
        // one. Stopping here shows the missing name as the real cause.
        ASSERT_LT(charaIndex(c.name), 12);
        EXPECT_EQ(utility->getGender(charaIndex(c.name)), c.gender);
    }
    EXPECT_EQ(charaIndex("None"), 12) << "\"None\" and every unlisted name are no one";
}

TEST_F(DemoPack, SideViewsAndTheAssistantHoldEveryFrameTheirAnimationsName) {
    for (const char* name : kSideViewCharacters) {
        const int chara = charaIndex(name);
        SideView::prepareCache(chara);
        // Five poses, 0 to 4. Blinking and talking are asked for only where the pose has them,
        // since a pose without them may have no frame names, and an empty list fails in
        // expectFrames.
        for (int pose = 0; pose < 5; ++pose) {
            const std::string what = std::string(name) + " pose " + std::to_string(pose);
            expectFrames({SideView::getBasicFrameName(chara, pose)}, what);
            if (SideView::hasBlinkLoop(chara, pose))
                expectFrames(SideView::blinkFrameNames(chara, pose), what);
            if (SideView::hasTalkingAnimation(chara, pose))
                expectFrames(SideView::mouthFrameNames(chara, pose), what);
            // Into the plain pose there are no in-between frames: the basic frame shows at once.
            if (pose != 0) expectFrames(SideView::changeFrameNames(chara, pose), what);
        }
    }
    // The assistant has one sheet, which is loaded here by hand. Unlike the side views, blink and
    // mouth frames are required for each of the seven expressions, with no condition.
    eng::SpriteFrameCache::shared().addSpriteFramesWithFile(Dare::kSheetFile);
    for (int exp = 0; exp < 7; ++exp) {
        const std::string what = "Dare expression " + std::to_string(exp);
        expectFrames({Dare::getSPFileName(exp)}, what);
        expectFrames(Dare::blinkFrameNames(exp), what);
        expectFrames(Dare::mouthFrameNames(exp), what);
    }
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

TEST_F(DemoPack, PrologueCutsFindAllTheirPictures) {
    // The five sheets, numbered 0 to 4, are loaded before the layer is created, so that its
    // pictures can be found from the start and in each cut.
    for (int i = 0; i < 5; ++i)
        eng::SpriteFrameCache::shared().addSpriteFramesWithFile("PROLOGUE/Zaveda_Murder_" +
                                                                std::to_string(i) + ".plist");
    eng::RefPtr<EventLayerZavedaMurder> layer = EventLayerZavedaMurder::create();
    ASSERT_TRUE(layer);
    for (int cut = 0; cut < EventLayerZavedaMurder::kCutCount; ++cut) {
        layer->nextCut();
        // Let every animation of the cut run through its frames once.
        for (int step = 0; step < 40; ++step) eng::Director::shared().advance(0.1);
    }
    // The expected number is written out instead of being taken from kCutCount, so a change in the
    // number of cuts shows up here and has to be confirmed.
    EXPECT_EQ(layer->getCurrentCut(), 5);
    // The test names no frame itself. A picture that a cut could not find shows only as a log
    // line, so this comparison is the actual check.
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

TEST_F(DemoPack, ItemListsHoldEveryEntryTheStoryGrants) {
    // An episode list longer than every threshold, found before the pack's own, so that a key it
    // lacks counts as past all of them and every row of the story grants is asked for.
    const fs::path longList = writable / "long";
    fs::create_directories(longList);
    {
        // The inner block closes the stream at its end, which writes the file out completely
        // before anything reads it.
        std::ofstream out(longList / "EpisodeList.plist");
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<array>\n";
        for (int i = 0; i < 100; ++i) out << "\t<string>scp_Long" << i << "</string>\n";
        out << "</array>\n</plist>\n";
    }
    // The save template stands in as the configuration of a new player. It has to be in place
    // before the data manager is used below. A failed copy throws and ends the test here.
    fs::copy(kDemo + "/SaveTemplate.plist", writable / "Config" / "config.plist");
    auto& files = eng::FileUtils::shared();
    std::vector<std::string> paths = files.getSearchPaths();
    // The folder goes to the front because the first match wins: "EpisodeList.plist" now comes
    // from the long list, while other files are still found in the pack behind it.
    paths.insert(paths.begin(), longList.string() + "/");
    files.setSearchPaths(paths);

    DataManager* dm = DataManager::getInstance();
    // The data manager is a singleton and may hold lists from an earlier test, so the maps are set
    // up anew before anything is granted.
    dm->initItemMaps();
    dm->prepareNeededItemsProduction("not_in_the_list");
    // Runs through the steps 0 to 12, both included. A grant added to the story under a higher
    // step needs this limit raised, or its entries are reported as granted by nothing.
    for (int step = 0; step <= 12; ++step) dm->prepareNeededItems(step);
    EXPECT_EQ(missingLines(), std::vector<std::string>());
    int entries = 0;
    for (int type = 0; type < 4; ++type)
        for (const auto& [key, entry] : dm->getItemMapFromType(type)) {
            ++entries;
            const auto& fields = entry.asValueMap();
            for (const char* field :
                 {"Obtained", "Image", "Furigana", "Name", "Age", "Job", "Status", "Description", "Details"})
                EXPECT_TRUE(fields.contains(field)) << "type " << type << " " << key << " lacks " << field;
            // The maps are read only after the grants above have run, so an entry that is still
            // not obtained is one that no grant reached, and a player could not see it in the
            // list.
            EXPECT_TRUE(fields.at("Obtained").asBool())
                << "type " << type << " " << key << " is granted by nothing";
            EXPECT_TRUE(files.isFileExist(fields.at("Image").asString())) << key;
        }
    EXPECT_GT(entries, 0);
}

// Commands of the demo screenplays whose fields name a character, an expression or a picture.
struct CommandFields {
    // The numbers are indices into the result of splitAt, where the command word itself has index
    // 0. That is why counting starts at 1 and 0 can mean that there is no such field.
    const char* word;
    int characterField;   // 1-based, 0 for none
    int expressionField;  // 1-based, 0 for none
    // The first and the last field that name a picture, both included. With 1 and 3 the fields 1,
    // 2 and 3 are looked up as files; 0 and 0 mean no picture.
    int firstPictureField, lastPictureField;
};
// A word without a row here still has to be a known command word, but its fields are not compared
// with this table. A new command that names a picture or an expression needs its own row.
constexpr CommandFields kCheckedCommands[] = {
    {"Character", 1, 2, 0, 0},
    {"PrepareCharacter", 1, 0, 0, 0},
    {"PrepareSideview", 1, 0, 0, 0},
    {"SetCourtCharacter", 2, 0, 0, 0},
    {"Background", 0, 0, 1, 1},
    {"CourtBackground", 0, 0, 1, 3},
    {"Dare", 0, 1, 0, 0},
};

std::vector<std::string> splitAt(const std::string& text, char sep) {
    // Starting with one empty string means the result has at least one element, so callers may
    // read index 0 even for empty text. Empty fields are kept in their place: "a||b" gives "a", ""
    // and "b", and a separator at the end adds an empty last field.
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST_F(DemoPack, ScreenplaysUseKnownWordsCharactersExpressionsAndPictures) {
    auto& files = eng::FileUtils::shared();
    const std::vector<std::string> words = SymbolProcessor::getInstance()->getSymbolCharacterVec();
    const std::vector<std::string> expressions = UtilityManager::getInstance()->getExpNameVecCap();
    const eng::ValueMap titles = files.getValueMapFromFile("EpisodeNameList.plist");
    std::vector<std::string> screenplays;
    // The episode list decides what is checked: a screenplay in the pack that is not listed there
    // is not read by this test. Each key needs a title and a file named after it with ".plist".
    for (const eng::Value& key : files.getValueVectorFromFile("EpisodeList.plist")) {
        EXPECT_TRUE(titles.contains(key.stringView())) << "no title for " << key.asString();
        screenplays.push_back(key.asString() + ".plist");
    }
    ASSERT_FALSE(screenplays.empty());
    for (const std::string& file : screenplays) {
        const eng::ValueVector lines = files.getValueVectorFromFile(file);
        EXPECT_FALSE(lines.empty()) << file << " is missing or empty";
        for (size_t n = 0; n < lines.size(); ++n) {
            const std::string line = lines[n].asString();
            // The search goes on one character after the last '<', not after the '>', so a '<'
            // inside a command would be taken as the start of another one and checked as a command
            // word.
            for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
                const size_t close = line.find('>', at);
                // Fatal, because the cut below needs a real position for the end of the command.
                ASSERT_NE(close, std::string::npos) << file << " line " << n << ": a command without '>'";
                // The brackets are left out of the cut. For "<Background|x.png>" at is 0 and close
                // is 17, so 16 characters from position 1 are taken and split into "Background"
                // and "x.png".
                const std::vector<std::string> fields = splitAt(line.substr(at + 1, close - at - 1), '|');
                const std::string where = file + " line " + std::to_string(n) + " <" + fields[0] + ">";
                EXPECT_NE(std::find(words.begin(), words.end(), fields[0]), words.end()) << where;
                if (fields[0] == "Effect") {
                    // A command without a name is looked up as an empty string, which avoids
                    // reading past the end of the fields.
                    const std::string name = fields.size() > 1 ? fields[1] : std::string();
                    EXPECT_EQ(EffectManager::getInstance()->getEffectNameIntMap().count(name), 1u)
                        << where << ": not an effect name";
                }
                for (const CommandFields& c : kCheckedCommands) {
                    if (fields[0] != c.word) continue;
                    // Writers may leave off fields at the end of a command. Such a field reads as
                    // empty here instead of being read past the end of the vector.
                    auto field = [&](int i) {
                        return static_cast<size_t>(i) < fields.size() ? fields[static_cast<size_t>(i)]
                                                                      : std::string();
                    };
                    if (c.characterField) {
                        EXPECT_LT(charaIndex(field(c.characterField)), 13) << where;
                    }
                    if (c.expressionField) {
                        const std::string e = field(c.expressionField);
                        // The comparison is exact, upper and lower case included, against the
                        // capitalised names of the expressions.
                        EXPECT_NE(std::find(expressions.begin(), expressions.end(), e), expressions.end())
                            << where;
                    }
                    // The test for a nonzero first field is needed. For a row with 0 and 0 the
                    // loop would otherwise run once with i at 0 and look for a file named after
                    // the command word.
                    for (int i = c.firstPictureField; c.firstPictureField && i <= c.lastPictureField; ++i)
                        EXPECT_TRUE(files.isFileExist(field(i))) << where << " " << field(i);
                }
            }
        }
    }
}

// The effects read their pictures when they run; every one of them is in the pack, each at least as
// large as the part of it an effect shows.
TEST_F(DemoPack, EveryPictureAnEffectNamesIsInThePack) {
    auto& textures = eng::TextureCache::shared();
    const std::vector<std::string> pictures = EffectManager::getPictureFiles();
    // Guards against a list that has shrunk or come back empty, with which the loop below would
    // pass almost unnoticed.
    ASSERT_GT(pictures.size(), 250u);
    for (const std::string& picture : pictures) {
        eng::Texture2D* texture = textures.addImage(picture);
        // Fatal, because the next check reads the texture's size through this pointer.
        ASSERT_NE(texture, nullptr) << picture;
        EXPECT_GE(texture->getPixelsWide(), 240) << picture;
    }
    // For these pictures the size must match exactly, where the loop above asks only for a width
    // of at least 240. A redrawn picture of another size fails even if it is larger.
    const struct {
        std::string file;
        int w, h;
    } sizes[] = {
        {"ruvo-btleffect149a.png", 640, 2400},  {"ruvo-btleffect149b.png", 640, 2400},
        {"ruvo-btleffect149c.png", 640, 2400},  {"ruvo-btleffect141_30.png", 640, 480},
        {"shoukan_effect_16.png", 800, 600},    {"ruvo-btleffect152_09.png", 240, 240},
        {"ruvo-btleffect145_00.png", 640, 480}, {"ruvo-lightburst020.png", 640, 480},
        {"Ageo_Smoke_1.png", 1280, 720},        {"SP_E5_Sakon_Blood_2.png", 1280, 720},
    };
    for (const auto& s : sizes) {
        eng::Texture2D* texture = textures.addImage(s.file);
        ASSERT_NE(texture, nullptr) << s.file;
        EXPECT_EQ(texture->getPixelsWide(), s.w) << s.file;
        EXPECT_EQ(texture->getPixelsHigh(), s.h) << s.file;
    }

    auto galaxy = eng::ParticleSystem::create("galaxy.plist");
    EXPECT_GT(galaxy->getConfig().maxParticles, 0);
    EXPECT_GT(galaxy->getDuration(), 0.0f) << "the galaxy ends and removes itself";
    // The particle file names its texture itself, so that file is checked separately from the list
    // of effect pictures.
    EXPECT_TRUE(eng::FileUtils::shared().isFileExist(galaxy->getTexturePath())) << galaxy->getTexturePath();
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

// Every string of a property list, however deep.
void collectStrings(const eng::Value& value, std::vector<std::string>& out) {
    // Only values are collected, not the keys of a map, so a command word written in a key does
    // not count. The strings are added to what out already holds, which lets callers gather many
    // files in one vector.
    if (value.isString()) out.emplace_back(value.stringView());
    for (const eng::Value& v : value.asValueVector()) collectStrings(v, out);
    for (const auto& [key, v] : value.asValueMap()) collectStrings(v, out);
}

// The commands of a line: symbol and the fields after it.
std::vector<std::vector<std::string>> commandsOf(const std::string& line) {
    std::vector<std::vector<std::string>> out;
    for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
        const size_t close = line.find('>', at);
        // A command without its '>' ends the scan of the line and is dropped without a failure,
        // unlike in the screenplay test above. The commands before it are still returned.
        if (close == std::string::npos) break;
        out.push_back(splitAt(line.substr(at + 1, close - at - 1), '|'));
    }
    return out;
}

// The topic lists, reaction choices and people selections the pack's lines name: each file is
// there, offers something to pick, holds the keys its window reads, and its own lines use known
// command words; the screenplays they hand over to are there too.
TEST_F(DemoPack, ChooserFilesOfferSomethingToPickAndUseKnownWords) {
    auto& files = eng::FileUtils::shared();
    const std::vector<std::string> words = SymbolProcessor::getInstance()->getSymbolCharacterVec();
    const eng::ValueMap people = files.getValueMapFromFile("ItemMapChara.plist");
    std::vector<std::string> strings;
    for (const auto& entry : fs::directory_iterator(kDemo + "/package"))
        if (entry.path().extension() == ".plist") {
            const std::string name = entry.path().filename().string();
            // The file's name does not tell whether its root is an array or a map, so it is read
            // as both and the strings of whichever holds content are kept.
            collectStrings(eng::Value(files.getValueVectorFromFile(name)), strings);
            collectStrings(eng::Value(files.getValueMapFromFile(name)), strings);
        }
    // Each file was read both ways, and one of them logged the other root.
    logLines.clear();
    // Count how often each kind of file was met, so that the checks at the end can tell a correct
    // pack from one in which these commands do not occur.
    int conversations = 0, reactions = 0, selections = 0;
    for (const std::string& line : strings) {
        for (const std::vector<std::string>& fields : commandsOf(line)) {
            const std::string& word = fields[0];
            EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << line;
            // For most commands checked below the file is the first field after the word; it is
            // left empty when the command has no fields.
            const std::string file = fields.size() > 1 ? fields[1] : std::string();
            if (word == "ChangeScreenplay" || word == "ConvFlagCompletion") {
                // The two commands keep the screenplay in different places: ChangeScreenplay in
                // the first field after the word, ConvFlagCompletion in the last one. back() may
                // be used because a split command has at least one field.
                const std::string next = word == "ChangeScreenplay" ? file : fields.back();
                // A file that is missing and one that is empty both fail here, since the game
                // would have no line to go on with.
                EXPECT_FALSE(files.getValueVectorFromFile(next).empty()) << line;
            } else if (word == "PrepareConversation") {
                ++conversations;
                const eng::ValueMap topics = files.getValueMapFromFile(file);
                int available = 0;
                for (const auto& [topic, entry] : topics) {
                    const eng::ValueMap& t = entry.asValueMap();
                    for (const char* key : {"isAvailable", "isRead", "trigger", "scp"})
                        EXPECT_TRUE(t.contains(key)) << file << " " << topic << " " << key;
                    EXPECT_FALSE(t.at("scp").asValueVector().empty()) << file << " " << topic;
                    const std::string trigger = t.at("trigger").asString();
                    // A trigger is either empty or the key of a topic in the same file. A misspelt
                    // one would point to a topic that does not exist.
                    EXPECT_TRUE(trigger.empty() || topics.contains(trigger)) << file << " " << topic;
                    // The flag counts as 0 or 1. If the sum stays at 0, no topic can be picked
                    // when the list first opens.
                    available += t.at("isAvailable").asBool();
                }
                EXPECT_GT(available, 0) << file;
            } else if (word == "Selection") {
                ++reactions;
                int available = 0;
                for (const auto& [choice, entry] : files.getValueMapFromFile(file)) {
                    const eng::ValueMap& c = entry.asValueMap();
                    EXPECT_FALSE(c.at("scp").asValueVector().empty()) << file << " " << choice;
                    available += c.at("isAvailable").asBool();
                }
                EXPECT_GT(available, 0) << file;
            } else if ((word == "PeopleSelection" && !file.empty()) || word == "PreparePeopleSelection") {
                // A PeopleSelection without a file is passed over by the condition above, while
                // PreparePeopleSelection has to name one and is checked in any case.
                ++selections;
                const eng::ValueMap offered = files.getValueMapFromFile(file);
                EXPECT_FALSE(offered.empty()) << file;
                for (const auto& [person, lines] : offered) {
                    // The keys of the selection are people, and each must also be a key of the
                    // pack's character list.
                    EXPECT_TRUE(people.contains(person)) << file << " " << person;
                    EXPECT_FALSE(lines.asValueVector().empty()) << file << " " << person;
                }
            }
        }
    }
    // If the pack lost the last command of one kind, its branch would not run and nothing in it
    // could fail. These three checks turn that into a failure.
    EXPECT_GT(conversations, 0);
    EXPECT_GT(reactions, 0);
    EXPECT_GT(selections, 0);
    // front() is evaluated only when the check fails, and then the list has at least one line, so
    // it is not called on an empty vector.
    EXPECT_TRUE(missingLines().empty()) << missingLines().front();
}

// The info lists and what presents from them: every entry that offers "詳細" has its large picture,
// every judgement file that a screenplay of the package names holds its five keys with lines in both
// arrays and names an entry of its list, every reaction file a line for each testimony line with
// its four keys, and their lines only known command words.
TEST_F(DemoPack, InfoListsJudgementsAndReactionsHoldWhatTheyAreReadFor) {
    auto& files = eng::FileUtils::shared();
    DataManager* dm = DataManager::getInstance();
    dm->initItemMaps();
    int details = 0;
    for (int type = 0; type < 4; ++type)
        for (const auto& [key, entry] : dm->getItemMapFromType(type))
            if (entry.asValueMap().at("Details").asBool()) {
                ++details;
                // The large picture has no field of its own. Its name is made from the entry's
                // key, so the key "x.png" needs a file "Big_x.png", and renaming a key means
                // renaming the picture too.
                EXPECT_TRUE(files.isFileExist("Big_" + key)) << "type " << type << " " << key;
            }
    EXPECT_GT(details, 0);

    const std::vector<std::string> words = SymbolProcessor::getInstance()->getSymbolCharacterVec();
    // The fatal check inside leaves only this lambda, not the test: after an unclosed command the
    // remaining lines of that one list are skipped and the test goes on with the next list.
    auto expectKnownWords = [&](const eng::ValueVector& lines, const std::string& where) {
        for (const eng::Value& v : lines) {
            const std::string line = v.asString();
            for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
                const size_t close = line.find('>', at);
                ASSERT_NE(close, std::string::npos) << where;
                const std::string word = splitAt(line.substr(at + 1, close - at - 1), '|')[0];
                EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
                    << where << " <" << word << ">";
            }
        }
    };
    // The fields of every command `word` in the package's screenplays.
    auto commands = [&](const std::string& word) {
        // The search text ends with '|', so a longer word with the same beginning is not matched,
        // and neither is the command without fields. Each result therefore has at least two
        // elements: "<SetReaction|a.plist>" gives "SetReaction" and "a.plist". Only files with an
        // array as root are searched this way.
        std::vector<std::vector<std::string>> found;
        for (const auto& file : fs::directory_iterator(kDemo + "/package"))
            for (const eng::Value& v : files.getValueVectorFromFile(file.path().string())) {
                const std::string line = v.asString();
                for (size_t at = line.find("<" + word + "|"); at != std::string::npos;
                     at = line.find("<" + word + "|", at + 1))
                    found.push_back(splitAt(line.substr(at + 1, line.find('>', at) - at - 1), '|'));
            }
        return found;
    };

    const auto judgements = commands("PopUpInfoLayer");
    EXPECT_FALSE(judgements.empty());
    for (const auto& fields : judgements) {
        // The judgement file is the third field after the word. A command that leaves it out or
        // empty has no judgement to check and is passed over.
        if (fields.size() < 4 || fields[3].empty()) continue;
        const eng::ValueMap judgement = files.getValueMapFromFile(fields[3]);
        for (const char* key : {"CorrectList", "CorrectItem", "CorrectSCP", "WrongSCP", "JudgementSequence"})
            EXPECT_TRUE(judgement.contains(key)) << fields[3] << " lacks " << key;
        // CorrectList is the number of an item list, 0 to 3 as in the loop above, and CorrectItem
        // is a key in exactly that list. The right item under the wrong number could not be
        // presented as the answer.
        EXPECT_TRUE(dm->getItemMapFromType(judgement.at("CorrectList").asInt())
                        .contains(judgement.at("CorrectItem").asString()))
            << fields[3];
        for (const char* key : {"CorrectSCP", "WrongSCP"}) {
            EXPECT_FALSE(judgement.at(key).asValueVector().empty()) << fields[3] << " " << key;
            expectKnownWords(judgement.at(key).asValueVector(), fields[3] + " " + key);
        }
    }

    const auto reactions = commands("SetReaction");
    EXPECT_FALSE(reactions.empty());
    for (const auto& fields : reactions) {
        // Reading index 1 is possible without a size check because the search above returns only
        // commands with a '|'.
        const eng::ValueVector table = files.getValueVectorFromFile(fields[1]);
        EXPECT_FALSE(table.empty()) << fields[1];
        for (size_t i = 0; i < table.size(); ++i) {
            const eng::ValueMap& reaction = table[i].asValueMap();
            for (const char* key : {"Funny", "StraightSuccess", "StraightFailure"}) {
                EXPECT_FALSE(reaction.at(key).asValueVector().empty()) << fields[1] << " " << i << " " << key;
                expectKnownWords(reaction.at(key).asValueVector(), fields[1] + " " + key);
            }
            // Only the key has to be there; its value may be empty, for a line to which no item is
            // the answer.
            EXPECT_TRUE(reaction.contains("CorrectItem")) << fields[1] << " " << i;
        }
    }
    // These two files are named by hand because they are not reached through the judgements and
    // reactions followed above.
    for (const char* file : {"E1C1Question.plist", "E1C2Testimony.plist"})
        expectKnownWords(files.getValueVectorFromFile(file), file);
}

// The demo's investigation pictures: every area of each sheet has its record, so none is left out,
// the sheet's frames and texture load, and the lines the areas play use known command words.
TEST_F(DemoPack, InvestigationPicturesHaveEveryAreaAndTheirLinesUseKnownWords) {
    struct Picture {
        const char* sheet;
        const char* areaFile;
        const char* background;
    };
    // The kitchen sheet appears twice with different area files: the same picture is used with two
    // sets of records, and each set has to cover the areas of the sheet.
    const Picture pictures[] = {
        {"INV_E1C1_Lobby.plist", "INV_E1C1_Lobby_Area.plist", "Lobby_Inv_bg.png"},
        {"INV_E1C2_Dining.plist", "INV_E1C2_Dining_Judge.plist", "Dining_Inv_bg.png"},
        {"INV_E1C1_Annex.plist", "INV_E1C1_Annex_Area.plist", "Annex_bg.png"},
        {"INV_E2C1_Kitchen.plist", "INV_E2C1_Kitchen_Area.plist", "Kitchen_bg.png"},
        {"INV_E2C1_Kitchen.plist", "INV_E2C2_Judge_Area.plist", "Kitchen_bg.png"},
    };
    auto& files = eng::FileUtils::shared();
    const std::vector<std::string> words = SymbolProcessor::getInstance()->getSymbolCharacterVec();
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.sheet);
        // The frames are read from the sheet's property list itself, so the number compared below
        // does not depend on what the layer made of it.
        const eng::ValueMap frames = files.getValueMapFromFile(p.sheet).at("frames").asValueMap();
        ASSERT_GE(frames.size(), 4u) << "a background and at least three areas";
        eng::RefPtr<InvestigationLayer> layer =
            InvestigationLayer::createInvLayerForJudgement(p.sheet, p.areaFile, p.background);
        ASSERT_TRUE(layer);
        // One frame of the sheet is the background and the rest are areas: a sheet with four
        // frames must give three areas. An area without its record would make the layer's list
        // shorter than that.
        EXPECT_EQ(layer->getDetectVec().size(), frames.size() - 1);
        EXPECT_NE(layer->getChildByName(p.background), nullptr);
        for (const auto& [frame, props] : frames)
            EXPECT_NE(eng::SpriteFrameCache::shared().getSpriteFrameByName(frame), nullptr) << frame;
        for (const auto& [frame, record] : files.getValueMapFromFile(p.areaFile)) {
            // Each record must hold both lists of lines, as both are read without asking first
            // whether the key is there.
            for (const char* key : {"script", "secondSCP"}) {
                for (const eng::Value& value : record.asValueMap().at(key).asValueVector()) {
                    const std::string line = value.asString();
                    for (size_t at = line.find('<'); at != std::string::npos; at = line.find('<', at + 1)) {
                        const std::string word =
                            splitAt(line.substr(at + 1, line.find('>', at) - at - 1), '|')[0];
                        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
                            << frame << " " << word;
                    }
                }
            }
        }
    }
    EXPECT_EQ(missingLines(), std::vector<std::string>());
}

// Command words the demo's screenplays leave out, each with the reason. Every other one of the
// engine's words is used somewhere in the pack, so a newcomer playing the demo meets all of them.
const std::map<std::string, std::string> kWordsLeftOut = {};

// Every string of every property list of the pack (screenplays and the files their lines name:
// topics, people, judgements, reactions, areas, branches, phone lines) counts.
TEST_F(DemoPack, EveryCommandWordIsUsedByTheDemoUnlessTheTableSaysWhyNot) {
    auto& files = eng::FileUtils::shared();
    std::set<std::string> used;
    // The iteration does not go into subfolders, so the package folder is named on its own beside
    // the root.
    for (const std::string& folder : {kDemo, kDemo + "/package"})
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() != ".plist") continue;
            std::vector<std::string> strings;
            const std::string name = entry.path().string();
            // Read as array and as map, as the root is not known beforehand. The log lines this
            // causes do not matter, because this test does not look at missingLines().
            collectStrings(eng::Value(files.getValueVectorFromFile(name)), strings);
            collectStrings(eng::Value(files.getValueMapFromFile(name)), strings);
            for (const std::string& line : strings)
                for (const std::vector<std::string>& fields : commandsOf(line)) used.insert(fields[0]);
        }
    const std::vector<std::string> words = SymbolProcessor::getInstance()->getSymbolCharacterVec();
    // The count is written out so that a new command word cannot slip in unnoticed. Whoever adds
    // one raises this number and either uses the word in the demo or enters it in the table with a
    // reason.
    ASSERT_EQ(words.size(), 108u);
    for (const std::string& word : words) {
        const auto leftOut = kWordsLeftOut.find(word);
        if (leftOut == kWordsLeftOut.end()) {
            EXPECT_TRUE(used.contains(word)) << "no screenplay of the demo uses <" << word << ">";
        } else {
            EXPECT_FALSE(leftOut->second.empty()) << word << " is left out without a reason";
            // Keeps the table honest in the other direction: once the demo uses a word, its entry
            // has to go.
            EXPECT_FALSE(used.contains(word)) << word << " is used after all: take it out of the table";
        }
    }
    // An entry whose word was renamed or removed in the engine would not be met by the loop above,
    // which goes through the engine's words, so the table is checked from its own side as well.
    for (const auto& [word, reason] : kWordsLeftOut)
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word << " is no command word";
}

}  // namespace
