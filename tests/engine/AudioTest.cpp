/*
 * Drives the shared audio front end and checks what reaches the backend behind it. Calls go
 * through Audio, which resolves file names by the search paths, hands out effect ids and passes
 * the work on; a headless backend records the calls and models what would be audible, timed by the
 * director's clock. Tests move that clock with advance() and then compare records, states and log
 * lines. Later tests swap in a backend that refuses to play, or a deferred one that holds requests
 * until a device is opened. Audio, director, search paths and log hook are process-wide, so the
 * fixture resets or restores them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/DeferredAudioBackend.h"
#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"

namespace {

namespace fs = std::filesystem;
using eng::Audio;
using eng::AudioRecord;
using eng::HeadlessAudioBackend;
using MusicState = HeadlessAudioBackend::MusicState;

// A search path with a few (empty) sound files; the headless backend never opens them.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The test's own name is part of the folder, so tests running at the same time in separate
        // processes do not delete each other's files.
        dir = fs::path(ZEFINA_BUILD_DIR) / "test_scratch" /
              ("audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; a stray file could make a name
        // resolve that should be missing.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const char* name :
             {"BGM_Title.mp3", "BGM_Court.mp3", "SE_BTN_Decide.mp3", "SE_Message_Male.mp3"})
            touch(dir / name);
        savedSearchPaths = eng::FileUtils::shared().getSearchPaths();
        eng::FileUtils::shared().setSearchPaths({dir.string()});

        // Record times are read from the director, so starting it afresh makes the first call of a
        // test come at 0.0.
        eng::Director::shared().reset();
        eng::Director::shared().setAnimationInterval(1.0 / 30);
        Audio::shared().reset();
        eng::setLogToStderr(false);
        // Installed after the resets, so logLines holds only what is logged from here on. Tests
        // that expect an exact number of lines depend on this.
        eng::setLogHook([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // The hook refers to this fixture, so it goes first, before the resets below and before
        // the fixture is destroyed.
        eng::setLogHook(nullptr);
        eng::setLogToStderr(true);
        Audio::shared().reset();
        eng::Director::shared().reset();
        eng::FileUtils::shared().setSearchPaths(savedSearchPaths);
        fs::remove_all(dir);
    }
    // One character is enough, since the tests depend on whether a file exists and not on what it
    // holds.
    static void touch(const fs::path& p) { std::ofstream(p) << "x"; }
    // Asks Audio anew each time, because setBackend() may have replaced the object. Not usable
    // while a deferred backend is installed: the pointer is null then, and those tests keep their
    // own reference to the device.
    HeadlessAudioBackend& headless() { return *Audio::shared().getHeadlessBackend(); }
    size_t logsMentioning(const std::string& text) const {
        size_t n = 0;
        // Counts lines and not occurrences: a line that has the text twice still adds one.
        for (const std::string& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }

    fs::path dir;
    std::vector<std::string> savedSearchPaths;
    std::vector<std::string> logLines;
};

TEST_F(AudioTest, RecordsEveryCallWithItsTimeAndArguments) {
    auto& audio = Audio::shared();
    ASSERT_NE(audio.getHeadlessBackend(), nullptr);
    std::vector<std::string> observed;
    headless().setObserver([&](const AudioRecord& r) { observed.push_back(r.op); });

    audio.preloadBackgroundMusic("BGM_Title.mp3");
    audio.playBackgroundMusic("BGM_Title.mp3", true);
    eng::Director::shared().advance(0.5);
    audio.preloadEffect("SE_BTN_Decide.mp3");
    unsigned a = audio.playEffect("SE_BTN_Decide.mp3");
    unsigned b = audio.playEffect("SE_Message_Male.mp3", true, 1.5f, -0.25f, 0.75f);
    audio.stopEffect(a);
    eng::Director::shared().advance(0.5);
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    audio.stopBackgroundMusic(true);
    ASSERT_GT(a, 0u);
    ASSERT_GT(b, 0u);
    EXPECT_NE(a, b);

    // Fields that an operation does not use are expected at their defaults: no loop, id 0, pitch
    // 1, pan 0, gain 1. The first playEffect() above leaves out the same arguments and must be
    // recorded with the same values.
    struct Expected {
        double time;
        const char* op;
        const char* file;
        bool loop;
        unsigned id;
        float pitch, pan, gain;
        bool releaseData;
    };
    // stopEffect is given only an id, yet its record names the file that id was playing.
    // stopAllEffects concerns no single file and has an empty name. The second stopMusic still
    // names the track, because the first one stopped it without releasing its data.
    const Expected expected[] = {
        {0.0, "preloadMusic", "BGM_Title.mp3", false, 0, 1, 0, 1, false},
        {0.0, "playMusic", "BGM_Title.mp3", true, 0, 1, 0, 1, false},
        {0.5, "preloadEffect", "SE_BTN_Decide.mp3", false, 0, 1, 0, 1, false},
        {0.5, "playEffect", "SE_BTN_Decide.mp3", false, a, 1, 0, 1, false},
        {0.5, "playEffect", "SE_Message_Male.mp3", true, b, 1.5f, -0.25f, 0.75f, false},
        {0.5, "stopEffect", "SE_BTN_Decide.mp3", false, a, 1, 0, 1, false},
        {1.0, "stopAllEffects", "", false, 0, 1, 0, 1, false},
        {1.0, "stopMusic", "BGM_Title.mp3", false, 0, 1, 0, 1, false},
        {1.0, "stopMusic", "BGM_Title.mp3", false, 0, 1, 0, 1, true},
    };
    const auto& records = headless().getRecords();
    // Must end the test on a mismatch: the loop below uses the index of a record to read
    // expected[], and a surplus record would read past its end.
    ASSERT_EQ(records.size(), std::size(expected));
    for (size_t i = 0; i < records.size(); ++i) {
        const AudioRecord& r = records[i];
        const Expected& e = expected[i];
        SCOPED_TRACE("record " + std::to_string(i) + " " + r.op);
        EXPECT_NEAR(r.time, e.time, 1e-6);
        EXPECT_EQ(r.op, e.op);
        EXPECT_EQ(r.file, e.file);
        EXPECT_EQ(r.loop, e.loop);
        EXPECT_EQ(r.id, e.id);
        EXPECT_FLOAT_EQ(r.pitch, e.pitch);
        EXPECT_FLOAT_EQ(r.pan, e.pan);
        EXPECT_FLOAT_EQ(r.gain, e.gain);
        EXPECT_EQ(r.releaseData, e.releaseData);
        EXPECT_FALSE(r.missing);
    }
    EXPECT_EQ(observed.size(), records.size());
    EXPECT_EQ(headless().getRecords("playEffect").size(), 2u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(AudioTest, VolumesAreClampedToZeroToOneAndReachTheBackend) {
    struct Case {
        float set;
        float expected;
    };
    // NaN needs its own case. Every ordered comparison with it is false, so a plain minimum and
    // maximum check would let it through; here it has to come out as 0.
    const Case cases[] = {{0.5f, 0.5f},
                          {0.333f, 0.333f},
                          {0.f, 0.f},
                          {1.f, 1.f},
                          {-0.2f, 0.f},
                          {1.7f, 1.f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.f}};
    auto& audio = Audio::shared();
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio.setBackgroundMusicVolume(c.set);
        // The other volume is set to 0.25 between setting and reading, which shows that the two
        // are stored apart. The second half does the same the other way round.
        audio.setEffectsVolume(0.25f);
        EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), c.expected);
        EXPECT_FLOAT_EQ(headless().getMusicVolume(), c.expected);
        audio.setEffectsVolume(c.set);
        audio.setBackgroundMusicVolume(0.25f);
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), c.expected);
        EXPECT_FLOAT_EQ(headless().getEffectsVolume(), c.expected);
    }
    // A new backend starts at the volumes in force.
    audio.setEffectsVolume(0.4f);
    audio.setBackend(std::make_unique<HeadlessAudioBackend>());
    // 0.25 is the music volume left by the last round of the loop; 0.4 was set just before the
    // swap. The fresh backend was told neither by this test, so Audio must have passed them on.
    EXPECT_FLOAT_EQ(headless().getMusicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(headless().getEffectsVolume(), 0.4f);
}

TEST_F(AudioTest, EmptyNameAndIdZeroAreHarmless) {
    auto& audio = Audio::shared();
    audio.playBackgroundMusic("BGM_Title.mp3", true);
    unsigned playing = audio.playEffect("SE_BTN_Decide.mp3");

    EXPECT_EQ(audio.playEffect(""), 0u);
    // An empty name must not count as a request for silence: the title track is checked to be
    // still playing below.
    audio.playBackgroundMusic("");
    audio.preloadEffect("");
    audio.stopEffect(0);
    // An id that belongs to no sound here. Like 0, it stops nothing but still leaves a record,
    // hence the two counted at the end.
    audio.stopEffect(12345);
    EXPECT_FALSE(audio.isEffectPlaying(0));

    EXPECT_TRUE(audio.isEffectPlaying(playing));
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(headless().getMusicFile(), "BGM_Title.mp3");
    EXPECT_EQ(headless().getRecords("stopEffect").size(), 2u);  // asked for, even when nothing is there
}

TEST_F(AudioTest, MissingFileLogsOncePerNameAndPlaysNothing) {
    auto& audio = Audio::shared();
    audio.playBackgroundMusic("BGM_Title.mp3", true);

    EXPECT_EQ(audio.playEffect("SE_Gone.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("SE_Gone.mp3"), 0u);
    audio.preloadEffect("SE_Gone.mp3");
    audio.playBackgroundMusic("BGM_Gone.mp3", true);

    // Three calls asked for this effect, two plays and a preload, and together they log one line.
    // The quotes are part of the search, so only the full name matches.
    EXPECT_EQ(logsMentioning("\"SE_Gone.mp3\""), 1u);
    EXPECT_EQ(logsMentioning("\"BGM_Gone.mp3\""), 1u);
    EXPECT_EQ(logLines.size(), 2u);
    // The track that was playing goes on; no effect is audible.
    EXPECT_EQ(headless().getMusicFile(), "BGM_Title.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(headless().getPlayingEffects().empty());

    // A failed play is recorded too, flagged as missing and with id 0, so both attempts show up
    // although only one line was logged.
    const auto plays = headless().getRecords("playEffect");
    ASSERT_EQ(plays.size(), 2u);
    for (const AudioRecord& r : plays) {
        EXPECT_TRUE(r.missing);
        EXPECT_EQ(r.id, 0u);
        EXPECT_EQ(r.file, "SE_Gone.mp3");
    }
    const auto music = headless().getRecords("playMusic");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_FALSE(music[0].missing);
    EXPECT_TRUE(music[1].missing);
}

TEST_F(AudioTest, FileFoundOnceIsFoundAgainUntilTheSearchPathsChange) {
    auto& audio = Audio::shared();
    EXPECT_NE(audio.playEffect("SE_BTN_Decide.mp3"), 0u);

    // Another folder without the file: the earlier find must not be reused.
    fs::path other = dir / "other";
    // Lies inside the test's folder, so TearDown() removes it as well.
    fs::create_directories(other);
    eng::FileUtils::shared().setSearchPaths({other.string()});
    // The file still exists in the first folder. Getting 0 shows that changing the search paths
    // discards the remembered location.
    EXPECT_EQ(audio.playEffect("SE_BTN_Decide.mp3"), 0u);

    // A name not found is looked for again: a downloaded package may bring it later.
    touch(other / "SE_BTN_Decide.mp3");
    // The search paths have not changed since the failed play, so this succeeds only if a miss is
    // not remembered the way a find is.
    EXPECT_NE(audio.playEffect("SE_BTN_Decide.mp3"), 0u);
}

TEST_F(AudioTest, PauseAndResumeMoveTheMusicBetweenStates) {
    auto& audio = Audio::shared();
    struct Step {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each works on
        // the Audio it is handed.
        void (*act)(Audio&);
        MusicState state;
        const char* file;
    };
    // The steps build on each other: each starts from the state the one before left, so inserting
    // or moving one changes what the later ones must expect. A plain stop keeps the file name and
    // cannot be undone by resume; a releasing stop clears the name as well.
    const Step steps[] = {
        {"pause with nothing", [](Audio& a) { a.pauseBackgroundMusic(); }, MusicState::Stopped, ""},
        {"resume with nothing", [](Audio& a) { a.resumeBackgroundMusic(); }, MusicState::Stopped, ""},
        {"play", [](Audio& a) { a.playBackgroundMusic("BGM_Title.mp3", true); }, MusicState::Playing,
         "BGM_Title.mp3"},
        {"pause", [](Audio& a) { a.pauseBackgroundMusic(); }, MusicState::Paused, "BGM_Title.mp3"},
        {"pause again", [](Audio& a) { a.pauseBackgroundMusic(); }, MusicState::Paused, "BGM_Title.mp3"},
        {"resume", [](Audio& a) { a.resumeBackgroundMusic(); }, MusicState::Playing, "BGM_Title.mp3"},
        {"pause, then another track",
         [](Audio& a) { a.pauseBackgroundMusic(), a.playBackgroundMusic("BGM_Court.mp3"); },
         MusicState::Playing, "BGM_Court.mp3"},
        {"stop keeping the data", [](Audio& a) { a.stopBackgroundMusic(); }, MusicState::Stopped,
         "BGM_Court.mp3"},
        {"resume after stop", [](Audio& a) { a.resumeBackgroundMusic(); }, MusicState::Stopped,
         "BGM_Court.mp3"},
        {"play, pause, stop releasing",
         [](Audio& a) {
             // The comma operator runs these from left to right, so the track is paused when the
             // releasing stop arrives.
             a.playBackgroundMusic("BGM_Title.mp3"), a.pauseBackgroundMusic(), a.stopBackgroundMusic(true);
         },
         MusicState::Stopped, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(audio);
        EXPECT_EQ(headless().getMusicState(), s.state);
        // Paused counts as not playing, so this is true in just one of the three states.
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.state == MusicState::Playing);
        EXPECT_EQ(headless().getMusicFile(), s.file);
    }
}

TEST_F(AudioTest, OneShotEffectEndsAfterItsNominalLengthOfUnpausedTime) {
    auto& audio = Audio::shared();
    auto& director = eng::Director::shared();
    unsigned once = audio.playEffect("SE_BTN_Decide.mp3");
    unsigned looped = audio.playEffect("SE_Message_Male.mp3", true);

    director.advance(0.5);
    audio.pauseAllEffects();
    // A paused effect is reported as not playing although it still exists; only the backend can
    // tell paused from ended.
    EXPECT_FALSE(audio.isEffectPlaying(once));
    EXPECT_TRUE(headless().isEffectPaused(once));
    director.advance(2.0);  // paused time does not count
    audio.resumeAllEffects();
    // Unpaused time is now 0.5 + 0.4 = 0.9 s and the effect still sounds. If the 2.0 s of pause
    // counted, it would have ended long ago.
    director.advance(0.4);
    EXPECT_TRUE(audio.isEffectPlaying(once));
    EXPECT_EQ(headless().getPlayingEffects(), (std::vector<unsigned>{once, looped}));

    // This brings the unpaused time to 1.1 s, past the nominal length. The one-shot is then gone
    // altogether and its id no longer leads to a file, while the looped effect has no such end.
    director.advance(0.2);
    EXPECT_FALSE(audio.isEffectPlaying(once));
    EXPECT_EQ(headless().getEffectFile(once), "");
    EXPECT_TRUE(audio.isEffectPlaying(looped));

    audio.stopEffect(looped);
    EXPECT_FALSE(audio.isEffectPlaying(looped));
}

TEST_F(AudioTest, StoppingOneInstanceLeavesTheOthersOfTheSameFile) {
    auto& audio = Audio::shared();
    unsigned first = audio.playEffect("SE_BTN_Decide.mp3");
    unsigned second = audio.playEffect("SE_BTN_Decide.mp3");
    ASSERT_NE(first, second);
    audio.stopEffect(second);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_FALSE(audio.isEffectPlaying(second));

    unsigned third = audio.playEffect("SE_Message_Male.mp3", true);
    // Unloading goes by file name, so it also stops the instance that is still playing. The looped
    // effect from another file stays.
    audio.unloadEffect("SE_BTN_Decide.mp3");
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(third));
}

TEST_F(AudioTest, PlayThatTheBackendRefusesAnswersZero) {
    struct Refusing : HeadlessAudioBackend {
        bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                        float pan, float gain) override {
            // The base class is called by its qualified name so that the attempt is still
            // recorded; only the answer changes to a refusal.
            HeadlessAudioBackend::playEffect(id, name, path, loop, pitch, pan, gain);
            return false;
        }
    };
    auto& audio = Audio::shared();
    audio.setBackend(std::make_unique<Refusing>());
    ASSERT_NE(audio.getHeadlessBackend(), nullptr);
    // The file exists, so the 0 comes from the backend's refusal and not from a failed lookup. The
    // single record below confirms that the call got that far.
    EXPECT_EQ(audio.playEffect("SE_BTN_Decide.mp3"), 0u);
    ASSERT_EQ(headless().getRecords("playEffect").size(), 1u);
}

// The sound device of a window opens after the first frame: what the first screen asks for
// before then reaches the device when it opens, in the state the game left it.
TEST_F(AudioTest, SoundsAskedForBeforeTheDeviceOpensPlayWhenItOpens) {
    auto& audio = Audio::shared();
    auto deferred = std::make_unique<eng::DeferredAudioBackend>();
    // Taken before ownership moves into Audio. Moving the unique_ptr leaves the object where it
    // is, so the reference remains valid as long as this backend is installed.
    eng::DeferredAudioBackend& pending = *deferred;
    audio.setBackend(std::move(deferred));
    ASSERT_EQ(audio.getHeadlessBackend(), nullptr);

    audio.setBackgroundMusicVolume(0.5f);
    audio.setEffectsVolume(0.25f);
    audio.preloadEffect("SE_BTN_Decide.mp3");
    audio.playBackgroundMusic("BGM_Court.mp3");
    audio.playBackgroundMusic("BGM_Title.mp3", true);  // the last track asked for is the one
    const unsigned paused = audio.playEffect("SE_Message_Male.mp3", true);
    // Affects only the effect started so far. The two started after it are not paused, which gives
    // one effect for each outcome: paused, stopped and playing.
    audio.pauseAllEffects();
    const unsigned stopped = audio.playEffect("SE_BTN_Decide.mp3");
    const unsigned playing = audio.playEffect("SE_BTN_Decide.mp3", false, 1, -0.5f, 0.75f);
    audio.stopEffect(stopped);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "music asked for counts as playing";
    EXPECT_TRUE(audio.isEffectPlaying(playing));
    EXPECT_FALSE(audio.isEffectPlaying(paused));
    EXPECT_FALSE(audio.isEffectPlaying(stopped));

    auto device = std::make_unique<HeadlessAudioBackend>();
    // The device is about to be owned by the deferred backend, so this reference is the test's
    // only view of what arrives there.
    HeadlessAudioBackend& heard = *device;
    pending.open(std::move(device));
    EXPECT_EQ(heard.getMusicFile(), "BGM_Title.mp3");
    EXPECT_EQ(heard.getMusicState(), MusicState::Playing);
    EXPECT_TRUE(heard.isMusicLooping());
    EXPECT_FLOAT_EQ(heard.getMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(heard.getEffectsVolume(), 0.25f);
    EXPECT_EQ(heard.getRecords("preloadEffect").size(), 1u);
    // The device knows the effects by the ids handed out before it opened, so ids the game has
    // stored keep working.
    EXPECT_EQ(heard.getPlayingEffects(), (std::vector<unsigned>{playing}));
    EXPECT_TRUE(heard.isEffectPaused(paused));
    EXPECT_EQ(heard.getEffectFile(paused), "SE_Message_Male.mp3");
    EXPECT_EQ(heard.getEffectFile(stopped), "");
    const auto plays = heard.getRecords("playEffect");
    // Three effects were asked for but only two get here: the one stopped in the meantime is never
    // started on the device. They arrive in the order asked, so index 1 is the one with its own
    // pan and gain.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[1].pan, -0.5f);
    EXPECT_FLOAT_EQ(plays[1].gain, 0.75f);

    // From now on every call goes straight through.
    audio.resumeAllEffects();
    // The resumed effect comes first because it was started first; resuming does not move it to
    // the end.
    EXPECT_EQ(heard.getPlayingEffects(), (std::vector<unsigned>{paused, playing}));
    audio.stopBackgroundMusic();
    EXPECT_EQ(heard.getMusicState(), MusicState::Stopped);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    const unsigned later = audio.playEffect("SE_BTN_Decide.mp3");
    EXPECT_TRUE(heard.isEffectPlaying(later));
}

TEST_F(AudioTest, MusicStoppedOrPausedBeforeTheDeviceOpensStaysSo) {
    struct Case {
        const char* what;
        void (*act)(Audio&);
        MusicState state;
        const char* file;
        // How many music preloads the device is to receive. In the last case two are asked for,
        // one of them for the track that is then played and stopped with release, and only one
        // arrives.
        size_t preloads;
    };
    // A track stopped before opening never reaches the device, so the file name is empty there.
    // This differs from a stop on an open device, which keeps the name.
    const Case cases[] = {
        {"stopped", [](Audio& a) { a.playBackgroundMusic("BGM_Title.mp3"), a.stopBackgroundMusic(); },
         MusicState::Stopped, "", 0},
        {"paused", [](Audio& a) { a.playBackgroundMusic("BGM_Title.mp3"), a.pauseBackgroundMusic(); },
         MusicState::Paused, "BGM_Title.mp3", 0},
        {"paused and resumed",
         [](Audio& a) {
             a.playBackgroundMusic("BGM_Title.mp3"), a.pauseBackgroundMusic(), a.resumeBackgroundMusic();
         },
         MusicState::Playing, "BGM_Title.mp3", 0},
        {"preloaded, played and released",
         [](Audio& a) {
             a.preloadBackgroundMusic("BGM_Court.mp3"), a.preloadBackgroundMusic("BGM_Title.mp3"),
                 a.playBackgroundMusic("BGM_Title.mp3"), a.stopBackgroundMusic(true);
         },
         MusicState::Stopped, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A deferred backend opens once, so each case gets a new one; installing it also replaces
        // the one from the case before.
        auto deferred = std::make_unique<eng::DeferredAudioBackend>();
        eng::DeferredAudioBackend& pending = *deferred;
        Audio::shared().setBackend(std::move(deferred));
        c.act(Audio::shared());
        auto device = std::make_unique<HeadlessAudioBackend>();
        HeadlessAudioBackend& heard = *device;
        pending.open(std::move(device));
        EXPECT_EQ(heard.getMusicState(), c.state);
        EXPECT_EQ(heard.getMusicFile(), c.file);
        EXPECT_EQ(heard.getRecords("preloadMusic").size(), c.preloads);
    }
}

TEST_F(AudioTest, NoDeviceAfterAllDropsTheCallsHarmlessly) {
    auto& audio = Audio::shared();
    auto deferred = std::make_unique<eng::DeferredAudioBackend>();
    eng::DeferredAudioBackend& pending = *deferred;
    audio.setBackend(std::move(deferred));
    audio.playBackgroundMusic("BGM_Title.mp3", true);
    const unsigned id = audio.playEffect("SE_BTN_Decide.mp3");
    // A null device means that none could be had. The backend then counts as open, what was
    // waiting is dropped, and music that counted as playing no longer does.
    pending.open(nullptr);
    EXPECT_TRUE(pending.isOpen());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio.isEffectPlaying(id));
    EXPECT_EQ(audio.playEffect("SE_BTN_Decide.mp3"), 0u);
    // Nothing to compare here: with no device behind them these calls just have to return.
    audio.stopAllEffects();
    audio.setEffectsVolume(0.5f);
}

}  // namespace

TEST_F(AudioTest, LongRunKeepsOnlyTheLatestRecordsWhileTheObserverSeesEveryCall) {
    // A message sound every tenth of a second, far past what the record keeps.
    auto& audio = Audio::shared();
    size_t observed = 0;
    headless().setObserver([&](const AudioRecord&) { ++observed; });
    // Exactly 100 more than the log holds, so the oldest record left must belong to call number
    // 100.
    const size_t calls = eng::AudioRecordLog::kLimit + 100;
    std::vector<unsigned> ids;
    for (size_t i = 0; i < calls; ++i) {
        // Even calls play the button sound and odd ones the message sound. Call 100 is even, which
        // gives the file expected of the oldest record. The last call is number kLimit + 99, so
        // the message sound expected of it holds only while kLimit is even.
        ids.push_back(audio.playEffect(i % 2 ? "SE_Message_Male.mp3" : "SE_BTN_Decide.mp3"));
        eng::Director::shared().advance(0.1);
    }
    const auto& records = headless().getRecords();
    ASSERT_EQ(records.size(), eng::AudioRecordLog::kLimit);
    EXPECT_EQ(observed, calls);
    // Oldest first: the first 100 calls are gone.
    EXPECT_EQ(records[0].id, ids[100]);
    EXPECT_EQ(records[0].file, "SE_BTN_Decide.mp3");
    EXPECT_EQ(records.back().id, ids.back());
    // Starts below zero because the oldest record could have any time from 0.0 up. Calls are 0.1 s
    // apart, so times must rise strictly, which would fail if the records were walked in storage
    // order after wrapping round.
    double last = -1;
    size_t n = 0;
    for (const AudioRecord& r : records) {
        EXPECT_GT(r.time, last);
        last = r.time;
        ++n;
    }
    // Walking the records must visit as many as size() reports, neither stopping early nor running
    // into dropped ones.
    EXPECT_EQ(n, records.size());
    // What is audible is the last second's plays, oldest first; the ended ones are forgotten.
    const std::vector<unsigned> playing(ids.end() - 9, ids.end());
    EXPECT_EQ(headless().getPlayingEffects(), playing);
    EXPECT_EQ(headless().getEffectFile(ids[0]), "");
    EXPECT_EQ(headless().getEffectFile(ids.back()), "SE_Message_Male.mp3");
}
