/*
 * Each backend call is first written as a record into a ring of fixed size and shown to the
 * observer, and only then changes the model of what would be audible. An observer therefore still
 * sees the state from before the call. No timer runs: whether an effect has ended is worked out
 * from the Director's total time when it matters. makeRecord() returns a reference into the ring,
 * so the record must be filled and committed before later calls reuse its slot.
 */
#include "engine/audio/HeadlessAudioBackend.h"

#include <algorithm>

#include "engine/director/Director.h"

namespace eng {
namespace {
double now() {
    return Director::shared().getTotalTime();
}
}  // namespace

namespace {
// Room kept in every slot for the names of a call, so that the usual ones fit without growing.
constexpr size_t kNameRoom = 48;
}  // namespace

// All slots exist from the start, so the vector never grows and add() can hand out references into
// it.
AudioRecordLog::AudioRecordLog() : _slots(kLimit) {
    for (AudioRecord& r : _slots) {
        r.op.reserve(kNameRoom);
        r.file.reserve(kNameRoom);
    }
}

AudioRecord& AudioRecordLog::add(std::string_view op, std::string_view file) {
    size_t slot;
    if (_size < kLimit) {
        slot = (_first + _size) % kLimit;
        ++_size;
    } else {
        // When full, the oldest slot is reused and the start moves on. With _first at 0 the new
        // call takes slot 0 and _first becomes 1, so index 511 reads slot (1 + 511) % 512 = 0, the
        // newest.
        slot = _first;
        _first = (_first + 1) % kLimit;
    }
    AudioRecord& r = _slots[slot];
    // The slot may still hold an old call, so every field is set again; a field added to
    // AudioRecord needs a line here too.
    r.op.assign(op);
    r.file.assign(file);
    r.time = 0;
    r.loop = false;
    r.id = 0;
    r.pitch = 1, r.pan = 0, r.gain = 1;
    r.volume = 0;
    r.releaseData = false;
    r.missing = false;
    return r;
}

AudioRecord& HeadlessAudioBackend::makeRecord(std::string_view op, std::string_view file) {
    AudioRecord& r = _records.add(op, file);
    r.time = now();
    return r;
}

void HeadlessAudioBackend::commit(const AudioRecord& r) {
    // Calling an empty std::function throws, hence the test.
    if (_observer) _observer(r);
}

std::vector<AudioRecord> HeadlessAudioBackend::getRecords(std::string_view op) const {
    std::vector<AudioRecord> out;
    for (const AudioRecord& r : _records)
        if (r.op == op) out.push_back(r);
    return out;
}

// --- music ---

void HeadlessAudioBackend::preloadMusic(const std::string& name, const std::string&) {
    commit(makeRecord("preloadMusic", name));
}

void HeadlessAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    AudioRecord& r = makeRecord("playMusic", name);
    r.loop = loop;
    commit(r);
    _musicFile = name;
    _musicLoop = loop;
    _musicState = MusicState::Playing;
}

void HeadlessAudioBackend::stopMusic(bool releaseData) {
    // The name is taken before releaseData clears it below.
    AudioRecord& r = makeRecord("stopMusic", _musicFile);
    r.releaseData = releaseData;
    commit(r);
    _musicState = MusicState::Stopped;
    if (releaseData) _musicFile.clear();
}

void HeadlessAudioBackend::pauseMusic() {
    commit(makeRecord("pauseMusic", _musicFile));
    if (_musicState == MusicState::Playing) _musicState = MusicState::Paused;
}

void HeadlessAudioBackend::resumeMusic() {
    commit(makeRecord("resumeMusic", _musicFile));
    if (_musicState == MusicState::Paused) _musicState = MusicState::Playing;
}

void HeadlessAudioBackend::setMusicVolume(float volume) {
    AudioRecord& r = makeRecord("setMusicVolume");
    r.volume = volume;
    commit(r);
    _musicVolume = volume;
}

// --- effects ---

bool HeadlessAudioBackend::ended(const Effect& e, double t) const {
    if (e.loop) return false;
    // Played at 10.0 and paused at 10.4, playedFor is 0.4; resumed at 20.0 and asked at 20.6, it
    // gives 0.4 + 0.6 = 1.0, which is ended. The small margin below absorbs rounding in such sums.
    double heard = e.playedFor + (e.resumedAt >= 0 ? t - e.resumedAt : 0);
    return heard + 1e-9 >= kNominalEffectSeconds;
}

const HeadlessAudioBackend::Effect* HeadlessAudioBackend::find(unsigned id) const {
    // An effect that ran out stays live until dropEnded() runs, so its age is tested here as well.
    for (const Effect& e : _effects)
        if (e.live && e.id == id) return ended(e, now()) ? nullptr : &e;
    return nullptr;
}

void HeadlessAudioBackend::dropEnded() {
    const double t = now();
    for (Effect& e : _effects)
        if (e.live && ended(e, t)) e.live = false;
}

void HeadlessAudioBackend::preloadEffect(const std::string& name, const std::string&) {
    commit(makeRecord("preloadEffect", name));
}

bool HeadlessAudioBackend::playEffect(unsigned id, const std::string& name, const std::string&, bool loop,
                                      float pitch, float pan, float gain) {
    AudioRecord& r = makeRecord("playEffect", name);
    r.loop = loop;
    r.id = id;
    r.pitch = pitch;
    r.pan = pan;
    r.gain = gain;
    commit(r);
    dropEnded();  // keeps the list as short as what is audible
    auto slot = std::find_if(_effects.begin(), _effects.end(), [](const Effect& e) { return !e.live; });
    // Growing the list can move the effects, so a pointer from find() must not be kept across a
    // play.
    Effect& e = slot != _effects.end() ? *slot : _effects.emplace_back();
    e.id = id;
    e.name.assign(name);
    e.loop = loop;
    e.live = true;
    // Slots are reused, so position says nothing about age: a fourth play may land in slot 0 but
    // still gets order 4.
    e.order = ++_plays;
    e.playedFor = 0;
    e.resumedAt = now();
    return true;
}

void HeadlessAudioBackend::stopEffect(unsigned id) {
    // The name must be looked up before the slot is freed; it is empty for an unknown or ended id.
    AudioRecord& r = makeRecord("stopEffect", getEffectFile(id));
    r.id = id;
    commit(r);
    for (Effect& e : _effects)
        if (e.id == id) e.live = false;
}

void HeadlessAudioBackend::stopAllEffects() {
    commit(makeRecord("stopAllEffects"));
    for (Effect& e : _effects) e.live = false;
}

void HeadlessAudioBackend::pauseAllEffects() {
    commit(makeRecord("pauseAllEffects"));
    dropEnded();
    const double t = now();
    for (Effect& e : _effects) {
        // A paused effect has resumedAt -1, and adding t + 1 to its time would be wrong.
        if (!e.live || e.resumedAt < 0) continue;
        e.playedFor += t - e.resumedAt;
        e.resumedAt = -1;
    }
}

void HeadlessAudioBackend::resumeAllEffects() {
    commit(makeRecord("resumeAllEffects"));
    const double t = now();
    // Running effects are left alone, since a new start time would lose what was heard so far.
    for (Effect& e : _effects)
        if (e.live && e.resumedAt < 0) e.resumedAt = t;
}

void HeadlessAudioBackend::unloadEffect(const std::string& name, const std::string&) {
    commit(makeRecord("unloadEffect", name));
    // Instances are matched by name, as the path is not stored.
    for (Effect& e : _effects)
        if (e.name == name) e.live = false;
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
    std::vector<const Effect*> playing;
    const double t = now();
    for (const Effect& e : _effects)
        if (e.live && e.resumedAt >= 0 && !ended(e, t)) playing.push_back(&e);
    std::sort(playing.begin(), playing.end(),
              [](const Effect* a, const Effect* b) { return a->order < b->order; });
    std::vector<unsigned> ids;
    for (const Effect* e : playing) ids.push_back(e->id);
    return ids;
}

void HeadlessAudioBackend::setEffectsVolume(float volume) {
    AudioRecord& r = makeRecord("setEffectsVolume");
    r.volume = volume;
    commit(r);
    _effectsVolume = volume;
}

void HeadlessAudioBackend::fileMissing(std::string_view op, const std::string& name) {
    AudioRecord& r = makeRecord(op, name);
    // The op is the one passed in, so only this flag tells the record from that of a call that
    // went through.
    r.missing = true;
    commit(r);
}

}  // namespace eng
