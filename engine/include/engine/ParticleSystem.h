#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Texture;

/// A colour with float channels; values are clamped to 0..1 when particles are drawn.
struct Color4F {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

/// A gravity-mode particle emitter. Each particle starts at the emitter's origin plus a random part of the
/// position variance, moves at `speed` along `angle` (degrees, counter-clockwise from +x) and is pulled by
/// gravity, a radial acceleration (away from the origin) and a tangential one; size, spin and colour go
/// linearly from their start to their end values over its life. Every "variance" widens a value to
/// value +- variance, drawn from the platform's random source (so tests are deterministic). Particles move in
/// the emitter's own space (they follow the emitter) and are drawn as quads of the texture (or solid squares).
/// Time comes from the engine's clock: the emitter schedules its update while on stage.
class ParticleSystem : public Node {
public:
    static constexpr float DURATION_INFINITY = -1.f;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1.f;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1.f;

    /// A blank emitter for at most `numberOfParticles` particles: infinite duration, nothing else set.
    static ParticleSystem* createWithTotalParticles(int numberOfParticles);
    using Node::init;
    bool init(int numberOfParticles); ///< Calls initWithTotalParticles.
    virtual bool initWithTotalParticles(int numberOfParticles);
    ~ParticleSystem() override;

    // ---- emission ----
    void resetSystem(); ///< Removes every particle and starts emitting afresh.
    void stopSystem();  ///< Stops emitting; particles alive live on.
    bool isActive() const { return active_; }
    /// Particles alive now.
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    /// Whether it holds as many particles as it may.
    bool isFull() const { return getParticleCount() >= totalParticles_; }
    /// Removes the emitter from its parent once it has stopped and has no particle left.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    void setDuration(float seconds) { duration_ = seconds; } ///< DURATION_INFINITY: forever.
    float getDuration() const { return duration_; }
    void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
    float getEmissionRate() const { return emissionRate_; }
    void setTotalParticles(int count);
    int getTotalParticles() const { return totalParticles_; }

    // ---- gravity mode ----
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setSpeed(float v) { speed_ = v; }
    float getSpeed() const { return speed_; }
    void setSpeedVar(float v) { speedVar_ = v; }
    float getSpeedVar() const { return speedVar_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngle() const { return angle_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setRadialAccel(float v) { radialAccel_ = v; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccelVar(float v) { radialAccelVar_ = v; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setTangentialAccel(float v) { tangentialAccel_ = v; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccelVar(float v) { tangentialAccelVar_ = v; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }

    // ---- particle properties ----
    void setLife(float seconds) { life_ = seconds; }
    float getLife() const { return life_; }
    void setLifeVar(float seconds) { lifeVar_ = seconds; }
    float getLifeVar() const { return lifeVar_; }
    void setStartSize(float v) { startSize_ = v; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float v) { startSizeVar_ = v; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float v) { endSize_ = v; } ///< START_SIZE_EQUAL_TO_END_SIZE: keeps its start size.
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float v) { endSizeVar_ = v; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    /// Each particle starts at a random point of origin +- variance (per axis).
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }

    // ---- drawing ----
    void setTexture(Texture* texture); ///< Null: solid squares.
    Texture* getTexture() const { return texture_; }
    void setBlendAdditive(bool additive) { additive_ = additive; }
    bool isBlendAdditive() const { return additive_; }

    /// One particle as it stands (for tests and tools).
    struct Particle {
        Vec2 pos, dir;
        float radialAccel = 0, tangentialAccel = 0;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        Color4F color, deltaColor;
        float timeToLive = 0;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    void addParticle();
    float randomMinus1To1() const;

    std::vector<Particle> particles_;
    std::vector<QuadVertex> quads_;
    int totalParticles_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
    float duration_ = DURATION_INFINITY;
    float elapsed_ = 0.f;
    float emitCounter_ = 0.f;
    float emissionRate_ = 0.f;
    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0, angle_ = 0, angleVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Color4F startColor_, startColorVar_, endColor_, endColorVar_;
    Vec2 posVar_;
    Texture* texture_ = nullptr; // retained
    bool additive_ = false;
};

/// Falling snow across the top of the window: endless, 700 particles at most, 10 a second, long lives,
/// slow fall with a little drift, white flakes of 10 +- 5 units.
class ParticleSnow : public ParticleSystem {
public:
    static ParticleSnow* create();
    static ParticleSnow* createWithTotalParticles(int numberOfParticles);
    bool initWithTotalParticles(int numberOfParticles) override;
};

// Ownership: retains its texture; particles are plain values.

} // namespace engine
