/*
 * Turns sound requests made by file name into calls on the installed backend. Requests that name a
 * file go through resolve(), which finds the path and remembers it, and are dropped when there is
 * none; the other calls go straight to the backend. The volumes are kept here as well as in the
 * backend, so that a newly installed one can be given the current values. Effect ids are also
 * handed out here.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/HeadlessAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {

Audio& Audio::shared() {
    static Audio* audio = new Audio();  // lives until the process ends
    return *audio;
}

Audio::Audio() {
    // Installs the headless backend, so that _backend is set from the start and the other methods
    // can use it unchecked.
    setBackend(nullptr);
}

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) {
        auto headless = std::make_unique<HeadlessAudioBackend>();
        // The plain pointer is taken before ownership moves on. It points into the object _backend
        // will own, so the two must be changed together.
        _headless = headless.get();
        backend = std::move(headless);
    } else {
        _headless = dynamic_cast<HeadlessAudioBackend*>(backend.get());
    }
    _backend = std::move(backend);
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
    // Handing over the volumes is set-up, not something the game did.
    if (_headless) _headless->clearRecords();
}

void Audio::reset() {
    _musicVolume = 1;
    _effectsVolume = 1;
    _nextEffectId = 1;
    _paths.clear();
    // Set to a value meant to match no real version, so that the next lookup records the current
    // one.
    _pathsSearchPaths = ~uint64_t(0);
    _reportedMissing.clear();
    setBackend(nullptr);
}

// Returns a reference into _paths or to a static empty string. Adding other names leaves it valid,
// but clearing the cache does not, so callers use it at once and do not keep it.
const std::string& Audio::resolve(const std::string& name, std::string_view op) {
    static const std::string kNone;
    // Found paths hold while the search paths do; comparing their version copies nothing.
    const uint64_t version = FileUtils::shared().getSearchPathsVersion();
    if (version != _pathsSearchPaths) {
        _paths.clear();
        _pathsSearchPaths = version;
    }
    if (auto it = _paths.find(name); it != _paths.end()) return it->second;
    std::string path = name.empty() ? std::string() : FileUtils::shared().fullPathForFilename(name);
    if (!path.empty()) return _paths.emplace(name, std::move(path)).first->second;

    // The insert succeeds only the first time a name is missing, which limits the log to one line
    // per name; the backend is told every time.
    if (_reportedMissing.insert(name).second) {
        if (name.empty())
            log("audio: %.*s with an empty file name; nothing plays", static_cast<int>(op.size()), op.data());
        else
            log("audio: sound file \"%s\" not found in the search paths; nothing plays", name.c_str());
    }
    _backend->fileMissing(op, name);
    return kNone;
}

float Audio::clampVolume(float volume, const char* which) {
    // NaN fails both comparisons and so falls through to become 0 below; 1.5 becomes 1 and -0.2
    // becomes 0.
    if (volume >= 0 && volume <= 1) return volume;
    float clamped = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
    log("audio: %s volume %g is outside 0..1; using %g", which, volume, clamped);
    return clamped;
}

// --- background music ---

void Audio::preloadBackgroundMusic(const std::string& file) {
    const std::string& path = resolve(file, "preloadMusic");
    if (!path.empty()) _backend->preloadMusic(file, path);
}

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string& path = resolve(file, "playMusic");
    if (!path.empty()) _backend->playMusic(file, path, loop);
}

void Audio::stopBackgroundMusic(bool releaseData) {
    _backend->stopMusic(releaseData);
}
void Audio::pauseBackgroundMusic() {
    _backend->pauseMusic();
}
void Audio::resumeBackgroundMusic() {
    _backend->resumeMusic();
}
bool Audio::isBackgroundMusicPlaying() const {
    return _backend->isMusicPlaying();
}

void Audio::setBackgroundMusicVolume(float volume) {
    _musicVolume = clampVolume(volume, "music");
    _backend->setMusicVolume(_musicVolume);
}

// --- sound effects ---

void Audio::preloadEffect(const std::string& file) {
    const std::string& path = resolve(file, "preloadEffect");
    if (!path.empty()) _backend->preloadEffect(file, path);
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string& path = resolve(file, "playEffect");
    if (path.empty()) return 0;
    // Values the backend must not get are replaced: a pitch that is zero, negative or NaN becomes
    // 1, pan is held within -1..1, and a negative gain becomes 0.
    if (!(pitch > 0)) pitch = 1;
    pan = std::isnan(pan) ? 0.f : std::clamp(pan, -1.f, 1.f);
    gain = std::isnan(gain) ? 1.f : std::max(gain, 0.f);
    const unsigned id = _nextEffectId++;
    // After the largest unsigned value the counter wraps to 0, which means "nothing plays", so it
    // is moved on to 1.
    if (_nextEffectId == 0) _nextEffectId = 1;
    // The id is used up even when the backend cannot play the sound; the caller then gets 0.
    return _backend->playEffect(id, file, path, loop, pitch, pan, gain) ? id : 0;
}

void Audio::stopEffect(unsigned id) {
    _backend->stopEffect(id);
}
void Audio::stopAllEffects() {
    _backend->stopAllEffects();
}
void Audio::pauseAllEffects() {
    _backend->pauseAllEffects();
}
void Audio::resumeAllEffects() {
    _backend->resumeAllEffects();
}
bool Audio::isEffectPlaying(unsigned id) const {
    return id != 0 && _backend->isEffectPlaying(id);
}

void Audio::unloadEffect(const std::string& file) {
    // Unloading looks the name up like playing does, so a name without a file is reported and
    // dropped here too.
    const std::string& path = resolve(file, "unloadEffect");
    if (!path.empty()) _backend->unloadEffect(file, path);
}

void Audio::setEffectsVolume(float volume) {
    _effectsVolume = clampVolume(volume, "effects");
    _backend->setEffectsVolume(_effectsVolume);
}

}  // namespace eng
