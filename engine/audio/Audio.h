#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

class HeadlessAudioBackend;

// The game's sound: one background-music track and any number of sound effects, found by name
// through FileUtils and played by the installed backend (headless until the host installs its
// own). Main thread only.
//
// A name that finds no file plays nothing: the call is dropped, one line is logged the first time
// for that name, and playEffect answers 0. Stopping id 0, or an effect that has ended, is
// harmless. Volumes are 0..1 and last for the running process; nothing saves them.
class Audio {
  public:
    static Audio& shared();

    // Takes over the backend and gives it the current volumes; null installs a fresh headless one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& getBackend() { return *_backend; }
    // The installed backend when it is the headless one (tests, the headless runner); else null.
    HeadlessAudioBackend* getHeadlessBackend() { return _headless; }

    // --- background music ---
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    // By default the track stays loaded, so that playing it again starts at once.
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    float getBackgroundMusicVolume() const { return _musicVolume; }
    void setBackgroundMusicVolume(float volume);

    // --- sound effects ---
    void preloadEffect(const std::string& file);
    // The id of the instance that started, > 0; 0 when nothing plays.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void unloadEffect(const std::string& file);
    bool isEffectPlaying(unsigned id) const;
    float getEffectsVolume() const { return _effectsVolume; }
    void setEffectsVolume(float volume);

    // A fresh headless backend, volumes 1, ids from 1 again, nothing remembered (tests).
    void reset();

  private:
    Audio();
    // The file for `name`, "" (logged once per name, reported to the backend) when there is none.
    const std::string& resolve(const std::string& name, std::string_view op);
    static float clampVolume(float volume, const char* which);

    std::unique_ptr<AudioBackend> _backend;
    HeadlessAudioBackend* _headless = nullptr;
    float _musicVolume = 1, _effectsVolume = 1;
    unsigned _nextEffectId = 1;

    // Names found before, so that the typewriter's message sound does not look on disk twice a
    // character. Valid for the search paths it was filled under; names not found are not kept,
    // since a downloaded package may bring them later.
    std::unordered_map<std::string, std::string> _paths;
    uint64_t _pathsSearchPaths = ~uint64_t(0);  // the search paths' version _paths was found under
    std::unordered_set<std::string> _reportedMissing;
};

}  // namespace eng
