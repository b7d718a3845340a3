#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace eng {

// One call that reached the sound system, as the headless backend saw it.
struct AudioRecord {
    double time = 0;   // Director total time of the call
    std::string op;    // "playMusic", "stopEffect", "setEffectsVolume", ... (the backend call's name)
    std::string file;  // the name the game gave; empty for calls without one
    bool loop = false;
    unsigned id = 0;  // effect instance; 0 for a play that played nothing
    float pitch = 1, pan = 0, gain = 1;
    float volume = 0;          // set*Volume
    bool releaseData = false;  // stopMusic
    bool missing = false;      // no file was found for `file`; nothing played
};

// The last calls that reached the sound system, oldest first. It keeps at most kLimit of them: a
// run of any length holds the same memory, and once every slot has been used, recording a call
// allocates nothing (its names are written into the room of the call it replaces).
class AudioRecordLog {
  public:
    static constexpr size_t kLimit = 512;

    AudioRecordLog();
    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    const AudioRecord& operator[](size_t i) const { return _slots[(_first + i) % kLimit]; }
    const AudioRecord& back() const { return (*this)[_size - 1]; }
    void clear() { _first = _size = 0; }
    // The slot for a new call, its fields reset; the oldest call goes when the log is full.
    AudioRecord& add(std::string_view op, std::string_view file);

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AudioRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const AudioRecord*;
        using reference = const AudioRecord&;
        const_iterator(const AudioRecordLog* log, size_t i) : _log(log), _i(i) {}
        reference operator*() const { return (*_log)[_i]; }
        pointer operator->() const { return &(*_log)[_i]; }
        const_iterator& operator++() {
            ++_i;
            return *this;
        }
        bool operator==(const const_iterator& o) const { return _i == o._i; }

      private:
        const AudioRecordLog* _log;
        size_t _i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, _size}; }

  private:
    std::vector<AudioRecord> _slots;
    size_t _first = 0, _size = 0;
};

// The sound system of tests and of the headless runner: plays nothing, records the calls (the last
// AudioRecordLog::kLimit of them; an observer sees every one) and keeps what would be audible. Effects have
// no length of their own here: a one-shot effect counts as playing for kNominalEffectSeconds of Director time
// (time while effects are paused does not count), a looping one until it is stopped. Music plays until it is
// stopped.
class HeadlessAudioBackend : public AudioBackend {
  public:
    static constexpr double kNominalEffectSeconds = 1.0;
    enum class MusicState { Stopped, Playing, Paused };
    using Observer = std::function<void(const AudioRecord&)>;

    // --- the trace ---
    const AudioRecordLog& getRecords() const { return _records; }
    // The records of one op, in call order.
    std::vector<AudioRecord> getRecords(std::string_view op) const;
    void clearRecords() { _records.clear(); }
    // Called with every new record, after it was added.
    void setObserver(Observer observer) { _observer = std::move(observer); }

    // --- what would be audible ---
    // The current track: the last one played, until stopped with releaseData; "" for none.
    const std::string& getMusicFile() const { return _musicFile; }
    MusicState getMusicState() const { return _musicState; }
    bool isMusicLooping() const { return _musicLoop; }
    float getMusicVolume() const { return _musicVolume; }
    float getEffectsVolume() const { return _effectsVolume; }
    // Ids of the effects that are audible now (not ended, not paused), oldest first.
    std::vector<unsigned> getPlayingEffects() const;
    // The name an effect instance was played with; "" when the id is unknown or has ended.
    std::string getEffectFile(unsigned id) const;
    bool isEffectPaused(unsigned id) const;

    // --- AudioBackend ---
    void preloadMusic(const std::string& name, const std::string& path) override;
    void playMusic(const std::string& name, const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _musicState == MusicState::Playing; }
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
    // An effect instance. Slots of ended effects are kept and taken by later plays, so that a
    // message sound on every other letter does not allocate its name anew.
    struct Effect {
        unsigned id = 0;
        std::string name;
        bool loop = false;
        bool live = false;     // false: a free slot
        uint64_t order = 0;    // when it was played, to list the effects oldest first
        double playedFor = 0;  // seconds heard before the last pause
        double resumedAt = 0;  // Director time it last started or resumed; < 0 while paused
    };
    // The record of a call, filled in by the caller and then handed to commit().
    AudioRecord& makeRecord(std::string_view op, std::string_view file = {});
    void commit(const AudioRecord& r);
    bool ended(const Effect& e, double now) const;
    const Effect* find(unsigned id) const;
    void dropEnded();

    AudioRecordLog _records;
    Observer _observer;
    std::string _musicFile;
    MusicState _musicState = MusicState::Stopped;
    bool _musicLoop = false;
    float _musicVolume = 1, _effectsVolume = 1;
    std::vector<Effect> _effects;
    uint64_t _plays = 0;
};

}  // namespace eng
