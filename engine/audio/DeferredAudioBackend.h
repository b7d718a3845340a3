#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// A sound system that stands in for one still being opened. Opening a sound device takes long
// (loading the mixer and its decoders, asking the system for a device), and the first picture
// should not wait for it: until the real backend is handed over with open(), this one keeps what
// the game has asked for, so that nothing the first screen plays is lost. It keeps the state, not
// every call: the volumes, what was preloaded, the music track with its loop and pause, and the
// effect instances not stopped since, with their paused state. open() plays that state into the
// real backend, and from then on every call goes straight through to it.
//
// Effects asked for before the device opens start when it opens, a little late and from their
// beginning; one-shot effects count as playing until then. Main thread only.
class DeferredAudioBackend : public AudioBackend {
  public:
    // Hands over the real sound system (null: none could be opened; calls are then dropped).
    // Only the first call counts.
    void open(std::unique_ptr<AudioBackend> backend);
    bool isOpen() const { return _opened; }
    // The real backend once opened and not null.
    AudioBackend* target() { return _target.get(); }

    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& name, const std::string& path) override;
    bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& name, const std::string& path) override;
    bool isEffectPlaying(unsigned id) const override;
    void setEffectsVolume(float volume) override;
    void fileMissing(std::string_view op, const std::string& name) override;

  private:
    struct Sound {
        std::string name, path;
    };
    struct Effect {
        unsigned id = 0;
        Sound sound;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
        bool paused = false;
    };
    enum class Music { None, Playing, Paused };

    bool _opened = false;
    std::unique_ptr<AudioBackend> _target;

    // --- what was asked for before open() ---
    float _musicVolume = 1, _effectsVolume = 1;
    std::vector<Sound> _preloadedMusic, _preloadedEffects;
    Sound _music;
    bool _musicLoop = false;
    Music _musicState = Music::None;
    std::vector<Effect> _effects;
};

}  // namespace eng
