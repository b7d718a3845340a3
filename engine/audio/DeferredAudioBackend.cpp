/*
 * Most calls have two paths, chosen by _opened: before open() they edit the stored state,
 * afterwards they go to _target, or are dropped when it is null. open() crosses from one to the
 * other by replaying the stored state in a fixed order: volumes, preloads, music, effects. The
 * stored lists are not kept up to date after that, so queries must ask the target once _opened is
 * set.
 */
#include "engine/audio/DeferredAudioBackend.h"

#include <algorithm>

namespace eng {

void DeferredAudioBackend::open(std::unique_ptr<AudioBackend> backend) {
    // The backend given to a second call is destroyed with the parameter; the first one stays in
    // use.
    if (_opened) return;
    // Set for a null backend too, so that later calls are dropped instead of piling up in the
    // lists.
    _opened = true;
    _target = std::move(backend);
    if (_target) {
        AudioBackend& t = *_target;
        // Volumes go first, so that nothing replayed below starts at another volume.
        t.setMusicVolume(_musicVolume);
        t.setEffectsVolume(_effectsVolume);
        for (const Sound& s : _preloadedMusic) t.preloadMusic(s.name, s.path);
        for (const Sound& s : _preloadedEffects) t.preloadEffect(s.name, s.path);
        if (_musicState != Music::None) {
            t.playMusic(_music.name, _music.path, _musicLoop);
            // A paused track is started and paused at once, so that a later resumeMusic() has a
            // track to continue.
            if (_musicState == Music::Paused) t.pauseMusic();
        }
        // The backend pauses effects all together: the paused ones first, then the others.
        const bool anyPaused =
            std::any_of(_effects.begin(), _effects.end(), [](const Effect& e) { return e.paused; });
        // With effect 1 playing and effect 2 paused, this plays 2, pauses all, then plays 1. In
        // the other order the pause would catch 1 as well.
        for (bool paused : {true, false}) {
            for (const Effect& e : _effects)
                if (e.paused == paused)
                    t.playEffect(e.id, e.sound.name, e.sound.path, e.loop, e.pitch, e.pan, e.gain);
            if (paused && anyPaused) t.pauseAllEffects();
        }
    }
    _preloadedMusic.clear();
    _preloadedEffects.clear();
    _effects.clear();
    // clear() keeps the capacity; nothing is stored here after opening, so the memory is offered
    // back.
    _effects.shrink_to_fit();
}

// --- background music ---

void DeferredAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
    if (_opened) {
        if (_target) _target->preloadMusic(name, path);
        return;
    }
    _preloadedMusic.push_back({name, path});
}

void DeferredAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    if (_opened) {
        if (_target) _target->playMusic(name, path, loop);
        return;
    }
    // Only the latest track is kept, and playing it also ends a pause of the one before.
    _music = {name, path};
    _musicLoop = loop;
    _musicState = Music::Playing;
}

void DeferredAudioBackend::stopMusic(bool releaseData) {
    if (_opened) {
        if (_target) _target->stopMusic(releaseData);
        return;
    }
    // _music keeps its old value after a stop, so the state is checked before its path may remove
    // preloads.
    if (releaseData && _musicState != Music::None)
        std::erase_if(_preloadedMusic, [&](const Sound& s) { return s.path == _music.path; });
    _musicState = Music::None;
}

void DeferredAudioBackend::pauseMusic() {
    if (_opened) {
        if (_target) _target->pauseMusic();
        return;
    }
    // With no track the state must stay None, or open() would play an empty name.
    if (_musicState == Music::Playing) _musicState = Music::Paused;
}

void DeferredAudioBackend::resumeMusic() {
    if (_opened) {
        if (_target) _target->resumeMusic();
        return;
    }
    if (_musicState == Music::Paused) _musicState = Music::Playing;
}

bool DeferredAudioBackend::isMusicPlaying() const {
    if (_opened) return _target && _target->isMusicPlaying();
    return _musicState == Music::Playing;
}

void DeferredAudioBackend::setMusicVolume(float volume) {
    _musicVolume = volume;
    if (_target) _target->setMusicVolume(volume);
}

// --- sound effects ---

void DeferredAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    if (_opened) {
        if (_target) _target->preloadEffect(name, path);
        return;
    }
    _preloadedEffects.push_back({name, path});
}

bool DeferredAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path,
                                      bool loop, float pitch, float pan, float gain) {
    if (_opened) return _target && _target->playEffect(id, name, path, loop, pitch, pan, gain);
    // A new instance is unpaused even right after pauseAllEffects(), which marks just those
    // already stored.
    _effects.push_back({id, {name, path}, loop, pitch, pan, gain, false});
    return true;
}

void DeferredAudioBackend::stopEffect(unsigned id) {
    if (_opened) {
        if (_target) _target->stopEffect(id);
        return;
    }
    // Ids are not checked for duplicates when stored, so every entry with this id goes.
    std::erase_if(_effects, [id](const Effect& e) { return e.id == id; });
}

void DeferredAudioBackend::stopAllEffects() {
    if (_opened) {
        if (_target) _target->stopAllEffects();
        return;
    }
    _effects.clear();
}

void DeferredAudioBackend::pauseAllEffects() {
    if (_opened) {
        if (_target) _target->pauseAllEffects();
        return;
    }
    for (Effect& e : _effects) e.paused = true;
}

void DeferredAudioBackend::resumeAllEffects() {
    if (_opened) {
        if (_target) _target->resumeAllEffects();
        return;
    }
    for (Effect& e : _effects) e.paused = false;
}

void DeferredAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    if (_opened) {
        if (_target) _target->unloadEffect(name, path);
        return;
    }
    // Unloading stops the instances that play the file, as a real backend does.
    std::erase_if(_preloadedEffects, [&](const Sound& s) { return s.path == path; });
    std::erase_if(_effects, [&](const Effect& e) { return e.sound.path == path; });
}

bool DeferredAudioBackend::isEffectPlaying(unsigned id) const {
    if (_opened) return _target && _target->isEffectPlaying(id);
    return std::any_of(_effects.begin(), _effects.end(),
                       [id](const Effect& e) { return e.id == id && !e.paused; });
}

void DeferredAudioBackend::setEffectsVolume(float volume) {
    _effectsVolume = volume;
    if (_target) _target->setEffectsVolume(volume);
}

void DeferredAudioBackend::fileMissing(std::string_view op, const std::string& name) {
    if (_target) _target->fileMissing(op, name);
}

}  // namespace eng
