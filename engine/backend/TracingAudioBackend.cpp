/*
 * Puts a trace line beside each sound-changing call on its way to the wrapped backend. A method
 * builds a small JSON object, writes it under the kind "music" or "sound", then forwards its own
 * arguments unaltered. playEffect reverses that order because its line depends on the result. The
 * playing queries in the class header write nothing.
 */
#include "engine/backend/TracingAudioBackend.h"

#include <cmath>

#include "engine/backend/Trace.h"

namespace eng {
namespace {

using Fields = Trace::Fields;

// Volumes and gains are floats; written rounded so that 0.3 reads as 0.3.
double tidy(float v) {
    // Widened to double first: 0.3f becomes about 0.300000012, times 1e6 is 300000.012, which
    // rounds to 300000 and divides back to 0.3.
    return std::round(static_cast<double>(v) * 1e6) / 1e6;
}

// Case-sensitive and matched anywhere in the name: setMusicVolume counts as music, while
// playEffect or an empty name does not.
bool isMusicOp(std::string_view op) {
    return op.find("Music") != std::string_view::npos;
}

}  // namespace

// Takes ownership of `inner`, which must not be null since calls go through it unchecked; `trace`
// is only referenced and must outlive this object.
TracingAudioBackend::TracingAudioBackend(std::unique_ptr<AudioBackend> inner, Trace& trace)
    : _inner(std::move(inner)), _trace(trace) {}

void TracingAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
    // The path is left out of the line, so the trace does not depend on where the files lie.
    _trace.event("music", Fields{{"op", "preloadMusic"}, {"file", name}});
    _inner->preloadMusic(name, path);
}

void TracingAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
    _trace.event("music", Fields{{"op", "playMusic"}, {"file", name}, {"loop", loop}});
    _inner->playMusic(name, path, loop);
}

void TracingAudioBackend::stopMusic(bool releaseData) {
    _trace.event("music", Fields{{"op", "stopMusic"}, {"releaseData", releaseData}});
    _inner->stopMusic(releaseData);
}

void TracingAudioBackend::pauseMusic() {
    _trace.event("music", Fields{{"op", "pauseMusic"}});
    _inner->pauseMusic();
}

void TracingAudioBackend::resumeMusic() {
    _trace.event("music", Fields{{"op", "resumeMusic"}});
    _inner->resumeMusic();
}

void TracingAudioBackend::setMusicVolume(float volume) {
    // Only the traced value is rounded; the inner backend gets the exact float.
    _trace.event("music", Fields{{"op", "setMusicVolume"}, {"volume", tidy(volume)}});
    _inner->setMusicVolume(volume);
}

void TracingAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
    _trace.event("sound", Fields{{"op", "preloadEffect"}, {"file", name}});
    _inner->preloadEffect(name, path);
}

bool TracingAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop,
                                     float pitch, float pan, float gain) {
    // Runs first because the line needs the outcome: id 7 is written as 7 when this returns true
    // and as 0 when it returns false.
    bool ok = _inner->playEffect(id, name, path, loop, pitch, pan, gain);
    _trace.event("sound", Fields{{"op", "playEffect"},
                                 {"file", name},
                                 {"id", ok ? id : 0u},
                                 {"loop", loop},
                                 {"pitch", tidy(pitch)},
                                 {"pan", tidy(pan)},
                                 {"gain", tidy(gain)}});
    return ok;
}

void TracingAudioBackend::stopEffect(unsigned id) {
    _trace.event("sound", Fields{{"op", "stopEffect"}, {"id", id}});
    _inner->stopEffect(id);
}

void TracingAudioBackend::stopAllEffects() {
    _trace.event("sound", Fields{{"op", "stopAllEffects"}});
    _inner->stopAllEffects();
}

void TracingAudioBackend::pauseAllEffects() {
    _trace.event("sound", Fields{{"op", "pauseAllEffects"}});
    _inner->pauseAllEffects();
}

void TracingAudioBackend::resumeAllEffects() {
    _trace.event("sound", Fields{{"op", "resumeAllEffects"}});
    _inner->resumeAllEffects();
}

void TracingAudioBackend::unloadEffect(const std::string& name, const std::string& path) {
    _trace.event("sound", Fields{{"op", "unloadEffect"}, {"file", name}});
    _inner->unloadEffect(name, path);
}

void TracingAudioBackend::setEffectsVolume(float volume) {
    _trace.event("sound", Fields{{"op", "setEffectsVolume"}, {"volume", tidy(volume)}});
    _inner->setEffectsVolume(volume);
}

void TracingAudioBackend::fileMissing(std::string_view op, const std::string& name) {
    _trace.event(isMusicOp(op) ? "music" : "sound", Fields{{"op", op}, {"file", name}, {"missing", true}});
    _inner->fileMissing(op, name);
}

}  // namespace eng
