#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace eng {

// Sound through SDL2_mixer: one music track (MP3, OGG) and effects on mixer channels.
//
// Effects are decoded whole when first played or preloaded and kept until unloaded. Pitch is
// not supported by the mixer: effects always play at their own pitch (a pitch other than 1 is
// logged once). Pan and gain are applied per channel.
class SdlAudioBackend : public AudioBackend {
  public:
    // Null, with the reason, when no audio device can be opened.
    static std::unique_ptr<SdlAudioBackend> create(std::string& error);
    ~SdlAudioBackend() override;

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

    // The volumes as the mixer holds them now, 0..1 (read back from SDL_mixer, not remembered).
    float getMixerMusicVolume() const;
    float getMixerEffectVolume(unsigned id) const;

    struct Impl;

  private:
    SdlAudioBackend();
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
