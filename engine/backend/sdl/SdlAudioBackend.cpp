/*
 * Plays one music track at a time and overlapping effects through function pointers looked up in
 * SDL_mixer at run time. Creation loads the library first, then opens SDL audio and the mixer's
 * device, and only then makes the object, so the methods can rely on filled pointers. Music and
 * effects are decoded on first use and cached by path; the cache owns them, while the current
 * track and the channel records only borrow. Callers name effects by id, which is matched against
 * the channel last given to it and still in use.
 */
#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_loadso.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"

#ifndef ZEFINA_SDL_MIXER_LIBRARY
// This is only the default: a build that defines the macro itself chooses another library name.
#define ZEFINA_SDL_MIXER_LIBRARY "libSDL2_mixer-2.0.so.0"
#endif

namespace eng {
namespace {

// SDL_mixer and the decoders it pulls in (a dozen libraries) are needed only where sound is heard,
// in a window: they are loaded when the first sound backend is made, not at the program's start.
#define ZEFINA_MIXER_FUNCTIONS(X)                                                                          \
    X(Mix_AllocateChannels)                                                                                \
    X(Mix_CloseAudio) X(Mix_FreeChunk) X(Mix_FreeMusic) X(Mix_HaltChannel) X(Mix_HaltMusic) X(Mix_Init)    \
        X(Mix_LoadMUSType_RW) X(Mix_LoadWAV) X(Mix_OpenAudio) X(Mix_Pause) X(Mix_PauseMusic) X(Mix_Paused) \
            X(Mix_PausedMusic) X(Mix_PlayChannel) X(Mix_PlayMusic) X(Mix_Playing) X(Mix_PlayingMusic)      \
                X(Mix_Quit) X(Mix_Resume) X(Mix_ResumeMusic) X(Mix_SetPanning) X(Mix_Volume)               \
                    X(Mix_VolumeMusic)

// One pointer per listed function, its type taken from SDL_mixer's own header. Each listed name
// must therefore be declared there as a real function, not a macro.
struct Mixer {
#define ZEFINA_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    ZEFINA_MIXER_FUNCTIONS(ZEFINA_MIXER_POINTER)
#undef ZEFINA_MIXER_POINTER
};

// All null until loadMixer succeeds, so nothing may be called through it before that.
Mixer g_mixer;

const Mixer& mixer() {
    return g_mixer;
}

// Loads the library once; false, with the reason, when it or one of its functions is missing.
bool loadMixer(std::string& error) {
    // Set only on success: a failed attempt leaves it null and the next call tries again.
    static void* library = nullptr;
    if (library) return true;
    void* lib = SDL_LoadObject(ZEFINA_SDL_MIXER_LIBRARY);
    if (!lib) {
        error = std::string("SDL_mixer: ") + SDL_GetError();
        return false;
    }
    // Filled as a local copy, so a library lacking a function never leaves the global table half
    // set.
    Mixer m;
    bool complete = true;
#define ZEFINA_MIXER_LOAD(name)                                                 \
    m.name = reinterpret_cast<decltype(&::name)>(SDL_LoadFunction(lib, #name)); \
    complete = complete && m.name;
    ZEFINA_MIXER_FUNCTIONS(ZEFINA_MIXER_LOAD)
#undef ZEFINA_MIXER_LOAD
    if (!complete) {
        // The message is read before unloading, which could replace it.
        error = std::string("SDL_mixer: ") + SDL_GetError();
        SDL_UnloadObject(lib);
        return false;
    }
    g_mixer = m;
    library = lib;  // kept for the rest of the process
    return true;
}

// Both the mixer's channel count and the size of the channel records, so that a mixer channel
// number indexes its record directly.
constexpr int kChannels = 32;

// Maps 0..1 to the mixer's 0..128, clamping first and rounding to nearest: 0.3 gives 38.4, so 38,
// and 1.5 gives 128.
int mixVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlAudioBackend::Impl {
    std::unordered_map<std::string, Mix_Music*> music;   // by path
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // by path
    // Borrowed from the music map; null when nothing was played, the last track failed to load, or
    // its data was released.
    Mix_Music* current = nullptr;
    std::string currentPath;
    float musicVolume = 1, effectsVolume = 1;

    struct Channel {
        // Stays after the sound ends, until the channel is reused or its chunk unloaded, so a
        // match alone does not mean it is sounding.
        unsigned id = 0;  // the effect instance last started on it
        float gain = 1;
        Mix_Chunk* chunk = nullptr;
    };
    std::vector<Channel> channels = std::vector<Channel>(kChannels);
    bool pitchReported = false;

    // Finds the channel still occupied by this effect, or -1. Id 0 marks an unused record and
    // never matches. The mixer counts a paused channel as playing, so paused effects are found
    // too.
    int channelOf(unsigned id) const {
        if (id == 0) return -1;
        for (int c = 0; c < kChannels; ++c)
            if (channels[size_t(c)].id == id && mixer().Mix_Playing(c)) return c;
        return -1;
    }

    Mix_Music* loadMusic(const std::string& path) {
        if (auto it = music.find(path); it != music.end()) return it->second;
        // The kind is told by the bytes, not the name: packaged music named ".mp3" may be Ogg
        // Vorbis (the effects' loader looks at the bytes too).
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // The last argument makes the mixer close the stream, on failure as well, so it is not
        // closed here.
        Mix_Music* m = rw ? mixer().Mix_LoadMUSType_RW(rw, MUS_NONE, 1) : nullptr;
        if (!m) {
            log("audio: cannot decode music \"%s\": %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        // Only successes are cached; a file that failed is tried again at the next request.
        music[path] = m;
        return m;
    }

    Mix_Chunk* loadChunk(const std::string& path) {
        if (auto it = chunks.find(path); it != chunks.end()) return it->second;
        Mix_Chunk* c = mixer().Mix_LoadWAV(path.c_str());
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
    if (!loadMixer(error)) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    int formats = mixer().Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // A missing format is logged but not fatal, since the other may still play.
    if ((formats & (MIX_INIT_MP3 | MIX_INIT_OGG)) != (MIX_INIT_MP3 | MIX_INIT_OGG))
        log("audio: the mixer lacks %s%s support", formats & MIX_INIT_MP3 ? "" : "MP3 ",
            formats & MIX_INIT_OGG ? "" : "OGG");
    // 44.1 kHz stereo with a buffer of 1024 sample frames, about 23 ms of sound.
    if (mixer().Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        // No object exists yet whose destructor would do this, so the steps taken are undone here.
        mixer().Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    mixer().Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    mixer().Mix_VolumeMusic(MIX_MAX_VOLUME);
    mixer().Mix_Volume(-1, MIX_MAX_VOLUME);
    return b;
}

// Playback stops and the decoded data is freed before the device closes. The library itself stays
// loaded, so a backend can be created again.
SdlAudioBackend::~SdlAudioBackend() {
    mixer().Mix_HaltMusic();
    mixer().Mix_HaltChannel(-1);
    for (auto& [path, m] : _impl->music) mixer().Mix_FreeMusic(m);
    for (auto& [path, c] : _impl->chunks) mixer().Mix_FreeChunk(c);
    mixer().Mix_CloseAudio();
    mixer().Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::preloadMusic(const std::string&, const std::string& path) {
    _impl->loadMusic(path);
}

void SdlAudioBackend::playMusic(const std::string&, const std::string& path, bool loop) {
    // The old track stops even if the new one then fails to load, which leaves silence.
    mixer().Mix_HaltMusic();
    Mix_Music* m = _impl->loadMusic(path);
    _impl->current = m;
    _impl->currentPath = path;
    // For music the count is the number of plays, so 1 is once; for effects it is the number of
    // repeats, so once is 0.
    if (m && mixer().Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        log("audio: cannot play \"%s\": %s", path.c_str(), Mix_GetError());
    mixer().Mix_VolumeMusic(mixVolume(_impl->musicVolume));
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    mixer().Mix_HaltMusic();
    if (releaseData && _impl->current) {
        // Removed from the cache along with being freed, or a later play of the path would get a
        // dangling pointer.
        _impl->music.erase(_impl->currentPath);
        mixer().Mix_FreeMusic(_impl->current);
        _impl->current = nullptr;
        _impl->currentPath.clear();
    }
}

void SdlAudioBackend::pauseMusic() {
    if (mixer().Mix_PlayingMusic()) mixer().Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (mixer().Mix_PausedMusic()) mixer().Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() const {
    // The mixer reports paused music as playing, hence the second test.
    return mixer().Mix_PlayingMusic() && !mixer().Mix_PausedMusic();
}

void SdlAudioBackend::setMusicVolume(float volume) {
    _impl->musicVolume = volume;
    mixer().Mix_VolumeMusic(mixVolume(volume));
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
    // Channel -1 asks for the first free one; when all 32 are busy the call fails and no running
    // effect is cut off.
    int ch = mixer().Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) {
        log("audio: no free channel for \"%s\"", name.c_str());
        return false;
    }
    auto& c = _impl->channels[size_t(ch)];
    c.id = id;
    // Kept apart from the effects volume so that setEffectsVolume can recompute the product. It
    // has no upper limit here: gain 2 at effects volume 0.5 gives full volume.
    c.gain = std::max(0.f, gain);
    c.chunk = chunk;
    mixer().Mix_Volume(ch, mixVolume(_impl->effectsVolume * c.gain));
    float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: pan 0 gives 255 and 255, pan 0.5 gives left 128 and right
    // 255, pan -1 gives 255 and 0.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 - p)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.f, 1 + p)));
    mixer().Mix_SetPanning(ch, left, right);
    return true;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    int ch = _impl->channelOf(id);
    if (ch >= 0) mixer().Mix_HaltChannel(ch);
}

void SdlAudioBackend::stopAllEffects() {
    mixer().Mix_HaltChannel(-1);
}
void SdlAudioBackend::pauseAllEffects() {
    mixer().Mix_Pause(-1);
}
void SdlAudioBackend::resumeAllEffects() {
    mixer().Mix_Resume(-1);
}

void SdlAudioBackend::unloadEffect(const std::string&, const std::string& path) {
    auto it = _impl->chunks.find(path);
    if (it == _impl->chunks.end()) return;
    // Channels must let go of the chunk before it is freed. Clearing the record also keeps a later
    // chunk at the same address from matching it.
    for (int ch = 0; ch < kChannels; ++ch) {
        auto& c = _impl->channels[size_t(ch)];
        if (c.chunk == it->second) {
            mixer().Mix_HaltChannel(ch);
            c = {};
        }
    }
    mixer().Mix_FreeChunk(it->second);
    _impl->chunks.erase(it);
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    int ch = _impl->channelOf(id);
    return ch >= 0 && !mixer().Mix_Paused(ch);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    _impl->effectsVolume = volume;
    // Rescales sounding effects at once, each by its own gain; idle channels get their volume anew
    // in playEffect.
    for (int ch = 0; ch < kChannels; ++ch)
        mixer().Mix_Volume(ch, mixVolume(volume * _impl->channels[size_t(ch)].gain));
}

float SdlAudioBackend::getMixerMusicVolume() const {
    // Passing -1 reads the volume without changing it.
    return float(mixer().Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME;
}

// Includes the effect's gain: effects volume 0.5 with gain 0.5 is held as 32 of 128 and reads
// 0.25. An effect no longer on a channel reads 0.
float SdlAudioBackend::getMixerEffectVolume(unsigned id) const {
    int ch = _impl->channelOf(id);
    return ch < 0 ? 0.f : float(mixer().Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
}

}  // namespace eng
