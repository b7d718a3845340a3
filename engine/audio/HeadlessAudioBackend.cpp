#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace eng {
namespace {
double now() {
    return Director::shared().getTotalTime();
}
}  // namespace

AudioRecord HeadlessAudioBackend::makeRecord(std::string_view op, const std::string& file) {
    AudioRecord r;
    r.time = now();
    r.op = op;
    r.file = file;
    return r;
}

void HeadlessAudioBackend::record(AudioRecord r) {
    _records.push_back(std::move(r));
    if (_observer) _observer(_records.back());
}

std::vector<AudioRecord> HeadlessAudioBackend::getRecords(std::string_view op) const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : _records)
        if (r.op == op) out.push_back(r);
    return out;
}

// --- music ---

void HeadlessAudioBackend::preloadMusic(const std::string& name, const std::string&) {
    record(makeRecord("preloadMusic", name));
}

void HeadlessAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    AudioRecord r = makeRecord("playMusic", name);
    r.loop = loop;
    record(std::move(r));
    _musicFile = name;
    _musicLoop = loop;
    _musicState = MusicState::Playing;
}

void HeadlessAudioBackend::stopMusic(bool releaseData) {
    AudioRecord r = makeRecord("stopMusic", _musicFile);
    r.releaseData = releaseData;
    record(std::move(r));
    _musicState = MusicState::Stopped;
    if (releaseData) _musicFile.clear();
}

void HeadlessAudioBackend::pauseMusic() {
    record(makeRecord("pauseMusic", _musicFile));
    if (_musicState == MusicState::Playing) _musicState = MusicState::Paused;
}

void HeadlessAudioBackend::resumeMusic() {
    record(makeRecord("resumeMusic", _musicFile));
    if (_musicState == MusicState::Paused) _musicState = MusicState::Playing;
}

void HeadlessAudioBackend::setMusicVolume(float volume) {
    AudioRecord r = makeRecord("setMusicVolume");
    r.volume = volume;
    record(std::move(r));
    _musicVolume = volume;
}

// --- effects ---

bool HeadlessAudioBackend::ended(const Effect& e, double t) const {
    if (e.loop) return false;
    double heard = e.playedFor + (e.resumedAt >= 0 ? t - e.resumedAt : 0);
    return heard + 1e-9 >= kNominalEffectSeconds;
}

const HeadlessAudioBackend::Effect* HeadlessAudioBackend::find(unsigned id) const {
    for (const Effect& e : _effects)
        if (e.id == id) return ended(e, now()) ? nullptr : &e;
    return nullptr;
}

void HeadlessAudioBackend::dropEnded() {
    const double t = now();
    std::erase_if(_effects, [&](const Effect& e) { return ended(e, t); });
}

void HeadlessAudioBackend::preloadEffect(const std::string& name, const std::string&) {
    record(makeRecord("preloadEffect", name));
}

bool HeadlessAudioBackend::playEffect(unsigned id, const std::string& name, const std::string&, bool loop,
                                      float pitch, float pan, float gain) {
    AudioRecord r = makeRecord("playEffect", name);
    r.loop = loop;
    r.id = id;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    record(std::move(r));
    dropEnded();  // keeps the list as short as what is audible
    _effects.push_back({id, name, loop, 0, now()});
    return true;
}

void HeadlessAudioBackend::stopEffect(unsigned id) {
    AudioRecord r = makeRecord("stopEffect", getEffectFile(id));
    r.id = id;
    record(std::move(r));
    std::erase_if(_effects, [&](const Effect& e) { return e.id == id; });
}

void HeadlessAudioBackend::stopAllEffects() {
    record(makeRecord("stopAllEffects"));
    _effects.clear();
}

void HeadlessAudioBackend::pauseAllEffects() {
    record(makeRecord("pauseAllEffects"));
    dropEnded();
    const double t = now();
    for (Effect& e : _effects) {
        if (e.resumedAt < 0) continue;
        e.playedFor += t - e.resumedAt;
        e.resumedAt = -1;
    }
}

void HeadlessAudioBackend::resumeAllEffects() {
    record(makeRecord("resumeAllEffects"));
    const double t = now();
    for (Effect& e : _effects)
        if (e.resumedAt < 0) e.resumedAt = t;
}

void HeadlessAudioBackend::unloadEffect(const std::string& name, const std::string&) {
    record(makeRecord("unloadEffect", name));
    std::erase_if(_effects, [&](const Effect& e) { return e.name == name; });
}

bool HeadlessAudioBackend::isEffectPlaying(unsigned id) const {
    const Effect* e = find(id);
    return e && e->resumedAt >= 0;
}

bool HeadlessAudioBackend::isEffectPaused(unsigned id) const {
    const Effect* e = find(id);
    return e && e->resumedAt < 0;
}

std::string HeadlessAudioBackend::getEffectFile(unsigned id) const {
    const Effect* e = find(id);
    return e ? e->name : std::string();
}

std::vector<unsigned> HeadlessAudioBackend::getPlayingEffects() const {
    std::vector<unsigned> ids;
    const double t = now();
    for (const Effect& e : _effects)
        if (e.resumedAt >= 0 && !ended(e, t)) ids.push_back(e.id);
    return ids;
}

void HeadlessAudioBackend::setEffectsVolume(float volume) {
    AudioRecord r = makeRecord("setEffectsVolume");
    r.volume = volume;
    record(std::move(r));
    _effectsVolume = volume;
}

void HeadlessAudioBackend::fileMissing(std::string_view op, const std::string& name) {
    AudioRecord r = makeRecord(op, name);
    r.missing = true;
    record(std::move(r));
}

}  // namespace eng
