#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/widgets/SmallRandom.h"

namespace eng {

// Colour with components 0-1, as particle files give them.
struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

// What a particle file describes. Every field has the value a missing key gives.
struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radius = 1 };
    static constexpr float kInfiniteDuration = -1.f;
    // finishParticleSize of -1: particles keep their start size.
    static constexpr float kSizeUnchanged = -1.f;
    // Upper bound on maxParticles; larger values are lowered to it (with a log line).
    static constexpr int kParticleLimit = 10000;

    float duration = kInfiniteDuration;  // seconds of emission; -1 for ever
    int maxParticles = 0;
    float emissionRate = 0;  // per second; maxParticles / particleLifespan unless the file says
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;  // degrees, counter-clockwise from +x
    Vec2 sourcePosition;            // where the file puts the emitter (the node's position)
    Vec2 posVar;                    // spawn spread around the emitter
    float startSize = 0, startSizeVar = 0, endSize = kSizeUnchanged, endSizeVar = 0;
    ParticleColor startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // rotation, degrees
    EmitterType emitterType = EmitterType::Gravity;
    // gravity emitter
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // radius emitter
    float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees
    // drawing (GL blend factor numbers: 1 = ONE, 770 = SRC_ALPHA, 771 = ONE_MINUS_SRC_ALPHA)
    int blendSource = 770, blendDestination = 771;
    std::string textureFileName;
    std::string textureImageData;  // picture embedded in the file (base64 of gzip), if any

    // Reads the particle-designer keys that are present; `origin` names the file for log lines.
    static ParticleConfig fromDictionary(const ValueMap& dict, const std::string& origin);
};

// One live particle, in the particle system's own coordinates (the emitter is at its origin, so the
// spray moves with the node).
struct Particle {
    Vec2 position;
    ParticleColor color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;  // degrees, clockwise
    float timeToLive = 0;
    // gravity emitter
    Vec2 direction;  // velocity, points per second
    float radialAccel = 0, tangentialAccel = 0;
    // radius emitter
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radians
};

// A particle emitter built from a particle-designer property list. Placed at the file's source
// position. Emission runs for the file's duration at maxParticles / lifespan particles per second;
// each frame (a schedule of the node, stepped by the Director clock) spawns what is due and moves
// every particle. Spawning uses SmallRandom, so a given seed sprays alike on every run.
//
// With auto-remove on, the system removes itself from its parent (with cleanup) on the frame when
// emission has ended and the last particle has died.
//
// The backend draws getParticles() (position, size, colour, rotation) with the texture of
// getTexturePath() (or the embedded image data) and the blend factors of the config.
class ParticleSystem : public Node {
  public:
    static constexpr uint32_t kDefaultSeed = 1;

    // A missing or empty file gives a system that emits nothing (logged), never null.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    static RefPtr<ParticleSystem> createWithConfig(const ParticleConfig& config);
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config);

    const ParticleConfig& getConfig() const { return _config; }
    // The texture file resolved beside the particle file first, then through the search paths; the
    // bare name when found nowhere.
    const std::string& getTexturePath() const { return _texturePath; }
    const std::vector<Particle>& getParticles() const { return _particles; }
    size_t getParticleCount() const { return _particles.size(); }

    float getDuration() const { return _config.duration; }
    void setDuration(float seconds) { _config.duration = seconds; }
    Vec2 getSourcePosition() const { return _config.sourcePosition; }
    float getElapsed() const { return _elapsed; }
    // Still emitting.
    bool isActive() const { return _active; }
    void stopSystem();
    // Kills every particle and starts emitting again from time 0.
    void resetSystem();
    void setAutoRemoveOnFinish(bool on) { _autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    void setSeed(uint32_t seed) { _random.setSeed(seed); }

    // One frame of simulation; the node's schedule calls it.
    void update(float dt);

    void onEnter() override;

  private:
    void spawn();
    float spread(float value, float variance) { return value + variance * _random.nextMinus1To1(); }

    ParticleConfig _config;
    std::string _texturePath;
    std::vector<Particle> _particles;  // capacity maxParticles, reserved once
    SmallRandom _random{kDefaultSeed};
    float _elapsed = 0;
    float _emitCounter = 0;
    bool _active = true;
    bool _autoRemove = false;
};

}  // namespace eng
