#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace eng {

class Trace;

// Passes every call on to the real sound system and writes it to the trace: music calls as
// "music" events, effect calls as "sound" events, each with the call's name as "op" and the
// file the game named.
class TracingAudioBackend : public AudioBackend {
  public:
    TracingAudioBackend(std::unique_ptr<AudioBackend> inner, Trace& trace);

    AudioBackend& inner() { return *_inner; }

    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _inner->isMusicPlaying(); }
    void setMusicVolume(float volume) override;
    void preloadEffect(const std::string& name, const std::string& path) override;
    bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                    float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& name, const std::string& path) override;
    bool isEffectPlaying(unsigned id) const override { return _inner->isEffectPlaying(id); }
    void setEffectsVolume(float volume) override;
    void fileMissing(std::string_view op, const std::string& name) override;

  private:
    std::unique_ptr<AudioBackend> _inner;
    Trace& _trace;
};

}  // namespace eng
