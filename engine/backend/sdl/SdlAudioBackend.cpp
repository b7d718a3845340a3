#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

constexpr int kChannels = 32;

int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlAudioBackend::Impl {
    std::unordered_map<std::string, Mix_Music*> music;   // by path
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by path
    Mix_Music* current = nullptr;
    std::string currentPath;
    float musicVolume = 1, effectsVolume = 1;

    struct Channel {
        unsigned id = 0;  // the effect instance last started on it
        float gain = 1;
        Mix_Chunk* chunk = nullptr;
    };
    std::vector<Channel> channels = std::vector<Channel>(kChannels);
    bool pitchReported = false;

    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channels[size_t(c)].id == id && Mix_Playing(c)) return c;
        return -1;
    }

    Mix_Music* loadMusic(const std::string& path) {
        if (auto it = music.find(path); it != music.end()) return it->second;
        // The kind is told by the bytes, not the name: packaged music named ".mp3" may be Ogg
        // Vorbis (the effects' loader looks at the bytes too).
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        Mix_Music* m = rw ? Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
        if (!m) {
            log("audio: cannot decode music \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        music[path] = m;
        return m;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        if (!c) {
            log("audio: cannot decode effect \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks[path] = c;
        return c;
    }
};

SdlAudioBackend::SdlAudioBackend() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    int formats = Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if ((formats & (MIX_INIT_MP3 | MIX_INIT_OGG)) != (MIX_INIT_MP3 | MIX_INIT_OGG))
        log("audio: the mixer lacks %s%s support", formats & MIX_INIT_MP3 ? "" : "MP3 ",
            formats & MIX_INIT_OGG ? "" : "OGG");
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    Mix_Volume(-1, MIX_MAX_VOLUME);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : _impl->music) Mix_FreeMusic(m);
    for (auto& [path, c] : _impl->chunks) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::preloadMusic(const std::string&, const std::string& path) {
    _impl->loadMusic(path);
}

void SdlAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    Mix_HaltMusic();
    Mix_Music* m = _impl->loadMusic(path);
    _impl->current = m;
    _impl->currentPath = path;
    if (m && Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        log("audio: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
    Mix_VolumeMusic(mixVolume(_impl->musicVolume));
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && _impl->current) {
        _impl->music.erase(_impl->currentPath);
        Mix_FreeMusic(_impl->current);
        _impl->current = nullptr;
        _impl->currentPath.clear();
    }
}

void SdlAudioBackend::pauseMusic() {
    if (Mix_PlayingMusic()) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    return Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    _impl->musicVolume = volume;
    Mix_VolumeMusic(mixVolume(volume));
}

void SdlAudioBackend::preloadEffect(const std::string&, const std::string& path) {
    _impl->loadChunk(path);
}

bool SdlAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                                 float pitch, float pan, float gain) {
    if (pitch != 1 && !_impl->pitchReported) {
        _impl->pitchReported = true;
        log("audio: effects play at their own pitch here (asked %.2f for \"%s\")", pitch, name.c_str());
    }
    Mix_Chunk* chunk = _impl->loadChunk(path);
    if (!chunk) return false;
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        log("audio: no free channel for \"%s\"", name.c_str());
        return false;
    }
    auto& c = _impl->channels[size_t(ch)];
    c.id = id;
    c.gain = std::max(0.f, gain);
    c.chunk = chunk;
    Mix_Volume(ch, mixVolume(_impl->effectsVolume * c.gain));
    float p = std::clamp(pan, -1.f, 1.f);
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 + p)));
    Mix_SetPanning(ch, left, right);
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int ch = _impl->channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
}

void SdlAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
}
void SdlAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}
void SdlAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlAudioBackend::unloadEffect(const std::string&, const std::string& path) {
    auto it = _impl->chunks.find(path);
    if (it == _impl->chunks.end()) return;
    for (int ch = 0; ch < kChannels; ++ch) {
        auto& c = _impl->channels[size_t(ch)];
        if (c.chunk == it->second) {
            Mix_HaltChannel(ch);
            c = {};
        }
    }
    Mix_FreeChunk(it->second);
    _impl->chunks.erase(it);
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    int ch = _impl->channelOf(id);
    return ch >= 0 && !Mix_Paused(ch);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    _impl->effectsVolume = volume;
    for (int ch = 0; ch < kChannels; ++ch)
        Mix_Volume(ch, mixVolume(volume * _impl->channels[size_t(ch)].gain));
}

float SdlAudioBackend::getMixerMusicVolume() const {
    return float(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

float SdlAudioBackend::getMixerEffectVolume(unsigned id) const {
    int ch = _impl->channelOf(id);
    return ch < 0 ? 0.f : float(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

}  // namespace eng
