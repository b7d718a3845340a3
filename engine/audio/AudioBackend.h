#pragma once

#include <string>
#include <string_view>

namespace eng {

// What the sound facade (Audio) asks of a sound system. The facade has already found the file
// for each name, clamped the volumes and chosen the effect ids; a backend only plays.
//
// Every call names the sound twice: `name` as the game gave it ("SE_BTN_Decide.mp3") and `path`,
// the file it was found at. Calls about things that are not there (stopping id 0 or an id that
// has ended, pausing music that is not playing) must be harmless.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // --- background music: one track at a time ---
    virtual void preloadMusic(const std::string& name, const std::string& path) = 0;
    // Replaces whatever track was playing or paused.
    virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
    // releaseData false keeps the track loaded, so that playing it again starts at once.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // Audible now: false when stopped, paused or ended.
    virtual bool isMusicPlaying() const = 0;
    // 0..1.
    virtual void setMusicVolume(float volume) = 0;

    // --- sound effects: any number at once, each instance known by its id ---
    virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
    // Starts instance `id` (never 0, never reused while the process runs). False when it could
    // not be played (a file that does not decode, no free channel); the facade then reports 0.
    // pitch > 0 (1 unchanged), pan -1..1 (0 centre), gain >= 0 multiplies the effects volume.
    virtual bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                            float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Frees the loaded data; instances still playing it stop.
    virtual void unloadEffect(const std::string& name, const std::string& path) = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;
    // 0..1, for every effect, those already playing included.
    virtual void setEffectsVolume(float volume) = 0;

    // A call the facade dropped because no file was found for `name`. `op` is the call's name as
    // in AudioRecord ("playEffect", "preloadMusic", ...). Backends that keep a trace note it.
    virtual void fileMissing(std::string_view op, const std::string& name) {}
};

}  // namespace eng
