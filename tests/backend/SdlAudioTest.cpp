// Sound through the mixer on SDL's silent "dummy" audio device: what plays, pauses and stops, and
// the volumes as the mixer holds them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/DeferredAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/base/Log.h"

namespace {

using namespace eng;

const std::string kSounds = std::string(ZEFINA_BUILD_DIR) + "/demo/";

// Each test runs on a fresh fixture object, so it starts with its own device and an empty list of
// log lines.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        music = kSounds + "BGM_Title.mp3";
        effect = kSounds + "SE_White_Flash.mp3";
        // The skip returns from here, before the environment or the logging is touched. The test
        // body does not run, but TearDown still does, so it has to cope with a null device.
        if (!std::filesystem::exists(music) || !std::filesystem::exists(effect))
            GTEST_SKIP() << "the demo pack's generated sounds are not built";
        // Set before the device is created, since SDL picks its driver when audio starts. The 1
        // overwrites a value already in the environment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setLogToStderr(false);
        // The hook holds a pointer to this fixture, so TearDown has to remove it before the object
        // goes away.
        setLogHook([this](std::string_view l) { lines.emplace_back(l); });
        std::string error;
        audio = SdlAudioBackend::create(error);
        // A fatal failure in SetUp keeps the test body from running, which lets the tests use the
        // device without a null check.
        ASSERT_TRUE(audio) << error;
    }
    void TearDown() override {
        // The device goes first, while the hook and the list it fills are still there for anything
        // logged on closing.
        audio.reset();
        setLogHook(nullptr);
        setLogToStderr(true);
    }

    std::unique_ptr<SdlAudioBackend> audio;
    std::string music, effect;
    std::vector<std::string> lines;
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStopsWithItsVolumeReadBack) {
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->setMusicVolume(0.5f);
    audio->playMusic("BGM_Title.mp3", music, true);
    EXPECT_TRUE(audio->isMusicPlaying());
    EXPECT_NEAR(audio->getMixerMusicVolume(), 0.5f, 0.01f);
    audio->pauseMusic();
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->setMusicVolume(0.25f);
    EXPECT_NEAR(audio->getMixerMusicVolume(), 0.25f, 0.01f);
    audio->stopMusic(true);
    EXPECT_FALSE(audio->isMusicPlaying());
    audio->resumeMusic();
    EXPECT_FALSE(audio->isMusicPlaying()) << "stopped music does not come back with a resume";
}

// A window opens the device on a thread of its own while the first screen already asks for its
// music; the device then takes over on the main thread and the music plays on the mixer.
TEST_F(SdlAudioTest, DeviceOpenedOffTheMainThreadPlaysWhatWasAskedBeforeIt) {
    audio.reset();  // the fixture's device, opened on this thread
    DeferredAudioBackend deferred;
    deferred.setMusicVolume(0.5f);
    deferred.playMusic("BGM_Title.mp3", music, true);
    // No device exists yet, so this answer comes from the request alone.
    EXPECT_TRUE(deferred.isMusicPlaying());
    auto opening = std::async(std::launch::async, [] {
        // A fatal ASSERT needs a function returning void; this lambda returns the device, hence
        // EXPECT.
        std::string error;
        std::unique_ptr<AudioBackend> device = SdlAudioBackend::create(error);
        EXPECT_TRUE(device) << error;
        return device;
    });
    // get() waits for the thread and hands over the device, so open() itself runs on this thread.
    deferred.open(opening.get());
    // The mixer's own volume is read through the concrete type; the cast gives null if the target
    // is missing or of another type.
    auto* device = dynamic_cast<SdlAudioBackend*>(deferred.target());
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->isMusicPlaying());
    EXPECT_NEAR(device->getMixerMusicVolume(), 0.5f, 0.01f);
    deferred.stopMusic(false);
    EXPECT_FALSE(device->isMusicPlaying());
}

TEST_F(SdlAudioTest, EffectsPlayAtTheirGainUnderTheEffectsVolumeAndStopByInstance) {
    audio->setEffectsVolume(0.8f);
    ASSERT_TRUE(audio->playEffect(1, "SE_White_Flash.mp3", effect, true, 1, 0, 0.5f));
    ASSERT_TRUE(audio->playEffect(2, "SE_White_Flash.mp3", effect, true, 1, 0, 1));
    EXPECT_TRUE(audio->isEffectPlaying(1));
    EXPECT_TRUE(audio->isEffectPlaying(2));
    // Gain times effects volume: 0.5 * 0.8 = 0.4, and 1 * 0.8 = 0.8 for the second.
    EXPECT_NEAR(audio->getMixerEffectVolume(1), 0.4f, 0.01f);
    EXPECT_NEAR(audio->getMixerEffectVolume(2), 0.8f, 0.01f);
    // Effect 1 keeps its own gain of 0.5, so it moves to 0.5 * 0.5 = 0.25.
    audio->setEffectsVolume(0.5f);
    EXPECT_NEAR(audio->getMixerEffectVolume(1), 0.25f, 0.01f)
        << "a new effects volume reaches effects playing";
    // Both effects play the same file, so only the id tells them apart.
    audio->stopEffect(1);
    EXPECT_FALSE(audio->isEffectPlaying(1));
    EXPECT_TRUE(audio->isEffectPlaying(2));
    audio->stopAllEffects();
    EXPECT_FALSE(audio->isEffectPlaying(2));
    EXPECT_FALSE(audio->isEffectPlaying(0)) << "id 0 is never an effect";
}

TEST_F(SdlAudioTest, FileThatIsNotSoundPlaysNothingAndSaysWhichFile) {
    const std::string text = std::string(ZEFINA_TEST_DATA) + "/SE_Fixture.mp3";  // a few bytes of text
    EXPECT_FALSE(audio->playEffect(1, "SE_Fixture.mp3", text, false, 1, 0, 1));
    EXPECT_FALSE(audio->isEffectPlaying(1));
    audio->playMusic("SE_Fixture.mp3", text, false);
    EXPECT_FALSE(audio->isMusicPlaying());
    int effectLines = 0, musicLines = 0;
    for (const auto& l : lines) {
        // rfind from position 0 matches only at the start of the line, and the comparison adds 1
        // or 0. Whatever follows the closing quote is left open.
        effectLines += l.rfind("audio: cannot decode effect \"" + text + "\"", 0) == 0;
        musicLines += l.rfind("audio: cannot decode music \"" + text + "\"", 0) == 0;
    }
    EXPECT_EQ(effectLines, 1);
    EXPECT_EQ(musicLines, 1);
}

}  // namespace
