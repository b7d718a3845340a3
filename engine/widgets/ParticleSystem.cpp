/*
 * Turns a particle dictionary into a ParticleConfig and simulates the spray it describes. Both
 * create paths end in initWithConfig(), which clamps the particle count, places the node and
 * starts emission; onEnter() then schedules update() for every frame. update() first spawns what
 * is due, then ages and moves the live particles, and last removes the node if auto-remove is on
 * and nothing is left. spawn() fixes a particle's start values and its rates of change, so
 * update() does not read the config's ranges again.
 */
#include "engine/widgets/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

namespace eng {
namespace {

constexpr const char* kUpdateKey = "ParticleSystem.update";
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;
constexpr float kRadToDeg = 180.f / 3.14159265358979323846f;
// Emission counts as ended when the elapsed time is this close to the duration (float sums of
// frame times rarely land on it exactly).
constexpr float kTimeEpsilon = 1e-5f;

float number(const ValueMap& d, std::string_view key, float fallback) {
    const Value* v = d.find(key);
    return v ? v->asFloat() : fallback;
}

ParticleColor color(const ValueMap& d, const std::string& prefix, ParticleColor fallback) {
    return {number(d, prefix + "Red", fallback.r), number(d, prefix + "Green", fallback.g),
            number(d, prefix + "Blue", fallback.b), number(d, prefix + "Alpha", fallback.a)};
}

float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

}  // namespace

ParticleConfig ParticleConfig::fromDictionary(const ValueMap& d, const std::string& origin) {
    ParticleConfig c;
    c.duration = number(d, "duration", c.duration);
    float maxParticles = number(d, "maxParticles", 0);
    // Written as a negated test so that NaN, which fails the comparison, also ends up as 0.
    if (!(maxParticles >= 0)) {
        log("particle system: expected maxParticles of 0 or more, found %f in %s; using 0", maxParticles,
            origin.c_str());
        maxParticles = 0;
    } else if (maxParticles > static_cast<float>(kParticleLimit)) {
        log("particle system: expected maxParticles up to %d, found %f in %s; using %d", kParticleLimit,
            maxParticles, origin.c_str(), kParticleLimit);
        maxParticles = static_cast<float>(kParticleLimit);
    }
    // The range checks come first because converting a float that int cannot hold is undefined.
    c.maxParticles = static_cast<int>(maxParticles);
    c.life = std::max(0.f, number(d, "particleLifespan", 0));
    c.lifeVar = number(d, "particleLifespanVariance", 0);
    // Needs maxParticles and life already read. With 200 particles living 4 seconds the default is
    // 200 / 4 = 50 per second; a lifespan of 0 gives 0, which avoids the division and emits
    // nothing.
    c.emissionRate =
        number(d, "emissionRate", c.life > 0 ? static_cast<float>(c.maxParticles) / c.life : 0.f);
    c.angle = number(d, "angle", 0);
    c.angleVar = number(d, "angleVariance", 0);
    c.sourcePosition = {number(d, "sourcePositionx", 0), number(d, "sourcePositiony", 0)};
    c.posVar = {number(d, "sourcePositionVariancex", 0), number(d, "sourcePositionVariancey", 0)};
    c.startSize = number(d, "startParticleSize", 0);
    c.startSizeVar = number(d, "startParticleSizeVariance", 0);
    c.endSize = number(d, "finishParticleSize", kSizeUnchanged);
    c.endSizeVar = number(d, "finishParticleSizeVariance", 0);
    c.startColor = color(d, "startColor", c.startColor);
    c.startColorVar = color(d, "startColorVariance", c.startColorVar);
    c.endColor = color(d, "finishColor", c.endColor);
    c.endColorVar = color(d, "finishColorVariance", c.endColorVar);
    c.startSpin = number(d, "rotationStart", 0);
    c.startSpinVar = number(d, "rotationStartVariance", 0);
    c.endSpin = number(d, "rotationEnd", 0);
    c.endSpinVar = number(d, "rotationEndVariance", 0);
    int type = static_cast<int>(number(d, "emitterType", 0));
    if (type != 0 && type != 1) {
        log("particle system: expected emitterType 0 or 1, found %d in %s; using 0", type, origin.c_str());
        type = 0;
    }
    c.emitterType = type == 1 ? EmitterType::Radius : EmitterType::Gravity;
    c.gravity = {number(d, "gravityx", 0), number(d, "gravityy", 0)};
    c.speed = number(d, "speed", 0);
    c.speedVar = number(d, "speedVariance", 0);
    c.radialAccel = number(d, "radialAcceleration", 0);
    c.radialAccelVar = number(d, "radialAccelVariance", 0);
    c.tangentialAccel = number(d, "tangentialAcceleration", 0);
    c.tangentialAccelVar = number(d, "tangentialAccelVariance", 0);
    if (const Value* v = d.find("rotationIsDir")) c.rotationIsDir = v->asBool();
    c.startRadius = number(d, "maxRadius", 0);
    c.startRadiusVar = number(d, "maxRadiusVariance", 0);
    c.endRadius = number(d, "minRadius", 0);
    c.endRadiusVar = number(d, "minRadiusVariance", 0);
    c.rotatePerSecond = number(d, "rotatePerSecond", 0);
    c.rotatePerSecondVar = number(d, "rotatePerSecondVariance", 0);
    c.blendSource = static_cast<int>(number(d, "blendFuncSource", static_cast<float>(c.blendSource)));
    c.blendDestination =
        static_cast<int>(number(d, "blendFuncDestination", static_cast<float>(c.blendDestination)));
    if (const Value* v = d.find("textureFileName")) c.textureFileName = v->asString();
    if (const Value* v = d.find("textureImageData")) c.textureImageData = v->asString();
    return c;
}

RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    RefPtr<ParticleSystem> s(new ParticleSystem());
    if (!s->initWithFile(plistFile)) return nullptr;
    return s;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    RefPtr<ParticleSystem> s(new ParticleSystem());
    if (!s->initWithConfig(config)) return nullptr;
    return s;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils& files = FileUtils::shared();
    std::string fullPath = files.fullPathForFilename(plistFile);
    ValueMap dict = fullPath.empty() ? ValueMap() : files.getValueMapFromFile(fullPath);
    ParticleConfig config;
    if (dict.empty()) {
        // An emitter that sprays nothing and ends at once: it removes itself like a finished one.
        log("particle system: expected a particle dictionary in %s, found %s; nothing is shown",
            plistFile.c_str(), fullPath.empty() ? "no such file" : "nothing readable");
        // The default duration would emit for ever, so auto-remove would never fire.
        config.duration = 0;
    } else {
        config = ParticleConfig::fromDictionary(dict, plistFile);
    }
    // Has to run before the lookup below, since it sets _texturePath to the bare file name.
    if (!initWithConfig(config)) return false;
    if (!_config.textureFileName.empty()) {
        // Particle files name their picture relative to themselves.
        size_t slash = fullPath.rfind('/');
        // A particle file "fx/fire.plist" with the picture "spark.png" gives "fx/spark.png"; the +
        // 1 keeps the slash.
        std::string beside = slash == std::string::npos
                                 ? _config.textureFileName
                                 : fullPath.substr(0, slash + 1) + _config.textureFileName;
        if (files.isFileExist(beside)) {
            _texturePath = beside;
        } else {
            std::string found = files.fullPathForFilename(_config.textureFileName);
            _texturePath = found.empty() ? _config.textureFileName : found;
        }
    }
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    if (!Node::init()) return false;
    _config = config;
    // Repeats the limit of fromDictionary() for configs built in code, and keeps the cast to
    // size_t below from wrapping a negative count.
    _config.maxParticles = std::clamp(_config.maxParticles, 0, ParticleConfig::kParticleLimit);
    _texturePath = _config.textureFileName;
    _particles.clear();
    _particles.reserve(static_cast<size_t>(_config.maxParticles));
    setPosition(_config.sourcePosition);
    resetSystem();
    return true;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // A node can enter more than once; the check keeps a second schedule from running the
    // simulation twice per frame.
    if (!isScheduled(kUpdateKey)) schedule([this](float dt) { update(dt); }, 0, kUpdateKey);
}

// Ends emission only: live particles go on moving in update() until their time runs out.
// resetSystem() turns emission on again.
void ParticleSystem::stopSystem() {
    _active = false;
    _emitCounter = 0;
}

// _random is left as it is, so a restarted spray continues the random sequence instead of
// repeating the first one; call setSeed() as well for an identical run.
void ParticleSystem::resetSystem() {
    _particles.clear();
    _active = true;
    _elapsed = 0;
    _emitCounter = 0;
}

// Each spread() takes one number from _random, so adding, dropping or reordering calls changes
// what a given seed produces. A config with kSizeUnchanged as end size draws one number fewer per
// particle.
void ParticleSystem::spawn() {
    const ParticleConfig& c = _config;
    Particle p;
    p.timeToLive = std::max(0.f, spread(c.life, c.lifeVar));
    // Rates are the distance to the end value divided by the lifetime: alpha from 1 to 0 over 2
    // seconds is -0.5 per second. A lifetime of 0 gets rates of 0 rather than a division by zero,
    // and the particle dies in the same update().
    float inv = p.timeToLive > 0 ? 1.f / p.timeToLive : 0.f;
    p.position = {c.posVar.x * _random.nextMinus1To1(), c.posVar.y * _random.nextMinus1To1()};

    ParticleColor start{clamp01(spread(c.startColor.r, c.startColorVar.r)),
                        clamp01(spread(c.startColor.g, c.startColorVar.g)),
                        clamp01(spread(c.startColor.b, c.startColorVar.b)),
                        clamp01(spread(c.startColor.a, c.startColorVar.a))};
    ParticleColor end{
        clamp01(spread(c.endColor.r, c.endColorVar.r)), clamp01(spread(c.endColor.g, c.endColorVar.g)),
        clamp01(spread(c.endColor.b, c.endColorVar.b)), clamp01(spread(c.endColor.a, c.endColorVar.a))};
    p.color = start;
    p.deltaColor = {(end.r - start.r) * inv, (end.g - start.g) * inv, (end.b - start.b) * inv,
                    (end.a - start.a) * inv};

    p.size = std::max(0.f, spread(c.startSize, c.startSizeVar));
    if (c.endSize != ParticleConfig::kSizeUnchanged)
        p.deltaSize = (std::max(0.f, spread(c.endSize, c.endSizeVar)) - p.size) * inv;

    float spinStart = spread(c.startSpin, c.startSpinVar);
    float spinEnd = spread(c.endSpin, c.endSpinVar);
    p.rotation = spinStart;
    p.deltaRotation = (spinEnd - spinStart) * inv;

    float angle = spread(c.angle, c.angleVar) * kDegToRad;
    if (c.emitterType == ParticleConfig::EmitterType::Gravity) {
        float speed = spread(c.speed, c.speedVar);
        p.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = spread(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = spread(c.tangentialAccel, c.tangentialAccelVar);
        // atan2 counts counter-clockwise while rotation is clockwise, hence the minus: a particle
        // flying straight up gets -90. This is set once at spawn; deltaRotation still applies, and
        // later changes of direction do not turn the particle.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.direction.y, p.direction.x) * kRadToDeg;
    } else {
        float startRadius = spread(c.startRadius, c.startRadiusVar);
        float endRadius = spread(c.endRadius, c.endRadiusVar);
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = angle;
        // Holds radians per second despite its name, to match angle.
        p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        // Replaces the position drawn from posVar above. The minus signs put angle 0 on the left:
        // radius 100 gives (-100, 0).
        p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
    const auto max = static_cast<size_t>(_config.maxParticles);
    if (_active) {
        if (_config.emissionRate > 0) {
            float interval = 1.f / _config.emissionRate;
            // Time is saved up only while there is room, so a full system does not build up a debt
            // and burst when particles die.
            if (_particles.size() < max) _emitCounter += dt;
            // At 50 per second the interval is 0.02; a frame of 0.05 spawns two and carries 0.01
            // over to the next frame. New particles are aged by this same dt in the loop below.
            while (_particles.size() < max && _emitCounter > interval) {
                spawn();
                _emitCounter -= interval;
            }
        }
        _elapsed += dt;
        if (_config.duration != ParticleConfig::kInfiniteDuration &&
            _elapsed + kTimeEpsilon >= _config.duration)
            stopSystem();
    }

    const bool gravity = _config.emitterType == ParticleConfig::EmitterType::Gravity;
    // i advances only past a survivor: a dead particle is overwritten by the last one, which then
    // has to be handled at the same index. p must not be used after pop_back(), as it may refer to
    // the removed element.
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            p = _particles.back();  // order does not matter for additive sprays
            _particles.pop_back();
            continue;
        }
        if (gravity) {
            float len = p.position.length();
            // A particle exactly at the emitter has no outward direction, so the radial and
            // tangential parts drop out and just gravity acts.
            Vec2 radial = len > 0 ? p.position / len : Vec2();
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + _config.gravity;
            p.direction += accel * dt;
            p.position += p.direction * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.position = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r = clamp01(p.color.r + p.deltaColor.r * dt);
        p.color.g = clamp01(p.color.g + p.deltaColor.g * dt);
        p.color.b = clamp01(p.color.b + p.deltaColor.b * dt);
        p.color.a = clamp01(p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits for _active to drop, since an emitter that has not spawned yet also has no particles.
    if (_autoRemove && !_active && _particles.empty() && getParent()) {
        unschedule(kUpdateKey);
        RefPtr<ParticleSystem> keep(this);  // the parent may hold the last reference
        removeFromParent(true);
    }
}

}  // namespace eng
