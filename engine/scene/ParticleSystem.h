#pragma once

#include <random>
#include <string>
#include <vector>

#include "base/RefPtr.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "scene/Node.h"

namespace engine {

class PlistValue;

// A particle emitter read from a Particle Designer plist: gravity or radius mode, colours, sizes
// and spins with their variances, a texture from a file or embedded in the plist, normal or
// additive blending. A definition that cannot be read logs one line and leaves the emitter idle.
class ParticleSystem : public Node {
public:
    enum class Mode { Gravity = 0, Radius = 1 };
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEndSize = -1;

    static ParticleSystem* create(const std::string& plistFile);
    bool init(const std::string& plistFile);
    bool initWithDictionary(const PlistValue& dict, const std::string& directory, const std::string& source);

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;
    void onEnter() override;

    // Stops emitting; living particles run out.
    void stopSystem();
    // Starts over with no particles.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return _particles.size() >= _totalParticles; }
    std::size_t getParticleCount() const { return _particles.size(); }
    std::size_t getTotalParticles() const { return _totalParticles; }
    void setAutoRemoveOnFinish(bool on) { _autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    void setDuration(float d) { _duration = d; }
    float getDuration() const { return _duration; }
    void setPositionType(PositionType t) { _positionType = t; }
    PositionType getPositionType() const { return _positionType; }
    Mode getEmitterMode() const { return _mode; }
    void setEmissionRate(float r) { _emissionRate = r; }
    float getEmissionRate() const { return _emissionRate; }
    void setTexture(Texture2D* t) { _texture = t; }
    Texture2D* getTexture() const { return _texture.get(); }
    BlendMode getBlendMode() const { return _blend; }
    void setBlendMode(BlendMode b) { _blend = b; }
    void setGravity(const Vec2& g) { _gravity = g; }
    const Vec2& getGravity() const { return _gravity; }
    void setPosVar(const Vec2& v) { _posVar = v; }
    // Local positions of the living particles (for tests and effects).
    std::vector<Vec2> getParticlePositions() const;

protected:
    ParticleSystem() = default;
    struct Particle {
        Vec2 pos, startPos, dir;
        Color4F color, deltaColor;
        float size, deltaSize, rotation, deltaRotation, timeToLive;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void addParticle();
    float rand11() { return _dist(_rng); }
    Vec2 emitterWorldPosition() const;

    std::vector<Particle> _particles;
    std::size_t _totalParticles = 0;
    bool _active = false;
    bool _autoRemove = false;
    float _duration = kDurationInfinity;
    float _elapsed = 0;
    float _emitCounter = 0;
    float _emissionRate = 0;
    Mode _mode = Mode::Gravity;
    PositionType _positionType = PositionType::Free;
    RefPtr<Texture2D> _texture;
    BlendMode _blend = BlendMode::Normal;

    float _life = 0, _lifeVar = 0, _angle = 0, _angleVar = 0;
    float _startSize = 0, _startSizeVar = 0, _endSize = 0, _endSizeVar = 0;
    float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
    Color4F _startColor, _startColorVar, _endColor, _endColorVar;
    Vec2 _posVar;
    // Gravity mode.
    Vec2 _gravity;
    float _speed = 0, _speedVar = 0, _radialAccel = 0, _radialAccelVar = 0, _tangentialAccel = 0,
          _tangentialAccelVar = 0;
    bool _rotationIsDir = false;
    // Radius mode.
    float _startRadius = 0, _startRadiusVar = 0, _endRadius = 0, _endRadiusVar = 0, _rotatePerSecond = 0,
          _rotatePerSecondVar = 0;
    bool _yCoordFlipped = true;

    std::minstd_rand _rng;
    std::uniform_real_distribution<float> _dist{-1.0f, 1.0f};
};

}  // namespace engine
