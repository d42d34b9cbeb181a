/*
 * Emits, moves and draws short-lived particles around a node's anchor point. While the node is on
 * stage, each update first emits at the set rate, then ages and moves the particles and packs the
 * survivors together, and drawing turns each one into a textured quad. Random spread is applied
 * once, at birth, where the change per second of colour, size and spin is also fixed. Stopping
 * ends emission only; living particles run out their time. The snow variant fills in the settings
 * for flakes falling from above the window.
 */
#include "engine/ParticleSystem.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Texture.h"
#include "engine/VisibleChange.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255.f));
}

} // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(int numberOfParticles) {
    return createAutoreleased<ParticleSystem>(numberOfParticles);
}

bool ParticleSystem::init(int numberOfParticles) {
    return initWithTotalParticles(numberOfParticles);
}

bool ParticleSystem::initWithTotalParticles(int numberOfParticles) {
    if (!Node::init()) {
        return false;
    }
    // A negative count would turn into a huge size in the reserve below.
    if (numberOfParticles < 0) {
        log("ParticleSystem: %d particles asked for; none allowed", numberOfParticles);
        numberOfParticles = 0;
    }
    anchor_ = Vec2(0.5f, 0.5f);
    totalParticles_ = numberOfParticles;
    particles_.reserve(static_cast<std::size_t>(numberOfParticles));
    startColor_ = endColor_ = Color4F(1, 1, 1, 1);
    active_ = true;
    return true;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) {
        texture_->release();
    }
}

void ParticleSystem::setTotalParticles(int count) {
    totalParticles_ = std::max(0, count);
    // Survivors keep their order and new particles go to the end, so a lower limit cuts off the
    // youngest.
    if (static_cast<int>(particles_.size()) > totalParticles_) {
        particles_.resize(static_cast<std::size_t>(totalParticles_));
    }
}

void ParticleSystem::setTexture(Texture* texture) {
    if (texture == texture_) {
        return;
    }
    // The new texture is retained before the old one is released, in case the old one holds the
    // last other reference to it.
    if (texture) {
        texture->retain();
    }
    if (texture_) {
        texture_->release();
    }
    texture_ = texture;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

// Leaves the living particles in place, unlike resetSystem, which clears them and starts emission
// afresh.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

float ParticleSystem::randomMinus1To1() const {
    // 24 bits are all a float can hold exactly; the result lies in [-1, 1].
    const std::uint32_t r = platform::random32() >> 8;
    // Zero gives -1 and 0xFFFFFF gives 1.
    return static_cast<float>(r) / static_cast<float>(0xFFFFFF) * 2.f - 1.f;
}

// Draws each property as its base value plus the variance times a random factor from -1 to 1. A
// lifetime of 45 with variance 15 falls between 30 and 60 seconds.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    p.pos = Vec2(posVar_.x * randomMinus1To1(), posVar_.y * randomMinus1To1());

    Color4F start(clamp01(startColor_.r + startColorVar_.r * randomMinus1To1()),
                  clamp01(startColor_.g + startColorVar_.g * randomMinus1To1()),
                  clamp01(startColor_.b + startColorVar_.b * randomMinus1To1()),
                  clamp01(startColor_.a + startColorVar_.a * randomMinus1To1()));
    Color4F end(clamp01(endColor_.r + endColorVar_.r * randomMinus1To1()),
                clamp01(endColor_.g + endColorVar_.g * randomMinus1To1()),
                clamp01(endColor_.b + endColorVar_.b * randomMinus1To1()),
                clamp01(endColor_.a + endColorVar_.a * randomMinus1To1()));
    p.color = start;
    // A particle with no lifetime would divide by zero below. One second stands in for the rates,
    // and the particle is dropped in its first update.
    const float life = p.timeToLive > 0.f ? p.timeToLive : 1.f;
    // Rates are per second: alpha going from 1 to 0 over 40 seconds changes by -0.025 each second.
    p.deltaColor =
        Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life);

    const float startSize = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.size = startSize;
    // The marker is compared exactly, and it skips the end-size variance too, so the particle
    // keeps its random start size.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        p.deltaSize = 0.f;
    } else {
        const float endSize = std::max(0.f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / life;
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    // Degrees run counter-clockwise from the positive x axis, so -90 points down.
    const float angle = (angle_ + angleVar_ * randomMinus1To1()) * kPi / 180.f;
    const float speed = speed_ + speedVar_ * randomMinus1To1();
    p.dir = Vec2(std::cos(angle) * speed, std::sin(angle) * speed);
    p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
    p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    particles_.push_back(p);
}

void ParticleSystem::onEnter() {
    // The base call comes first because it sets the running flag; scheduled before that, the
    // update would start paused.
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    // Written this way round so that a NaN time step is turned away along with zero and negative
    // ones.
    if (!(dt > 0.f)) {
        return;
    }
    // Remembered so that the frame in which the last particle dies is still redrawn, which wipes
    // it from the screen.
    const bool hadParticles = !particles_.empty();
    if (active_ && emissionRate_ > 0.f) {
        // Seconds between two particles. At 10 per second this is 0.1, so a step of 0.25 from an
        // empty counter emits two and carries 0.05 over.
        const float rate = 1.f / emissionRate_;
        if (static_cast<int>(particles_.size()) < totalParticles_) {
            emitCounter_ += dt;
        }
        while (static_cast<int>(particles_.size()) < totalParticles_ && emitCounter_ >= rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        // A full emitter does not bank time for a burst later.
        if (static_cast<int>(particles_.size()) >= totalParticles_) {
            emitCounter_ = std::min(emitCounter_, rate);
        }
    }
    // The duration is checked after emission, so the step that reaches it still emits.
    if (active_) {
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) {
            stopSystem();
        }
    }

    // Packs survivors to the front in place. The write index does not pass the read index, so no
    // unread particle is overwritten. Particles emitted above age by the full step too.
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            continue;
        }
        Vec2 radial;
        const float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        // A particle exactly at the centre has no outward direction, and the division would fail.
        if (length > 0.f) {
            radial = Vec2(p.pos.x / length, p.pos.y / length);
        }
        // The outward direction turned a quarter counter-clockwise.
        const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
        const Vec2 accel = radial * p.radialAccel + tangential + gravity_;
        // Velocity is updated before position, so this step's acceleration already affects the
        // move.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    if (alive > 0 || hadParticles) {
        markVisibleChange();
    }

    // Must stay last: removal can drop the final reference and destroy this object.
    if (autoRemove_ && !active_ && particles_.empty() && getParent()) {
        unscheduleUpdate();
        removeFromParent(true);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particles_.empty() || displayedOpacity_ == 0) {
        return;
    }
    // Four corners for each particle. The buffer is a member, so its storage is reused between
    // frames.
    quads_.resize(particles_.size() * 4);
    // Particles live around the emitter's anchor point (its position), not its content's corner.
    const Vec2 origin(anchor_.x * contentSize_.width, anchor_.y * contentSize_.height);
    const float opacity = displayedOpacity_ / 255.f;
    const float tint[3] = {displayedColor_.r / 255.f, displayedColor_.g / 255.f, displayedColor_.b / 255.f};
    std::size_t q = 0;
    for (const Particle& p : particles_) {
        const float half = p.size / 2;
        const float rad = -p.rotation * kPi / 180.f; // spin is clockwise, like node rotation
        const float c = std::cos(rad), s = std::sin(rad);
        // The node's colour tints the three colour channels, while its opacity scales alpha alone.
        const Color4B color(toByte(p.color.r * tint[0]), toByte(p.color.g * tint[1]), toByte(p.color.b * tint[2]),
                            toByte(p.color.a * opacity));
        const Vec2 centre = origin + p.pos;
        const Vec2 corners[4] = {Vec2(-half, -half), Vec2(half, -half), Vec2(half, half), Vec2(-half, half)};
        // The corners with greater y get v = 0, so the texture's v axis runs downwards.
        const Vec2 uv[4] = {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)};
        for (int i = 0; i < 4; ++i) {
            const Vec2 local(centre.x + corners[i].x * c - corners[i].y * s,
                             centre.y + corners[i].x * s + corners[i].y * c);
            quads_[q].position = nodeToWorld.apply(local);
            quads_[q].color = color;
            quads_[q].texCoord = uv[i];
            ++q;
        }
    }
    // The count passed is in quads, not in corners.
    renderer.drawQuads(texture_, quads_.data(), particles_.size(), additive_ ? BlendMode::Additive : BlendMode::Alpha);
}

// ---- ParticleSnow ----

ParticleSnow* ParticleSnow::create() {
    return createWithTotalParticles(700);
}

ParticleSnow* ParticleSnow::createWithTotalParticles(int numberOfParticles) {
    return createAutoreleased<ParticleSnow>(numberOfParticles);
}

bool ParticleSnow::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) {
        return false;
    }
    // The settings below depend on the window size at creation; a later resize does not move the
    // emitter or widen it.
    const Size win = Director::getInstance()->getWinSize();
    duration_ = DURATION_INFINITY;
    gravity_ = Vec2(0, -1);
    speed_ = 5;
    speedVar_ = 1;
    radialAccel_ = 0;
    radialAccelVar_ = 1;
    tangentialAccel_ = 0;
    tangentialAccelVar_ = 1;
    // Flakes start 10 units above the top edge. The x variance of half the width spreads them over
    // all of it: for a width of 480, 240 plus or minus 240.
    setPosition(Vec2(win.width / 2, win.height + 10));
    posVar_ = Vec2(win.width / 2, 0);
    angle_ = -90;
    angleVar_ = 5;
    life_ = 45;
    lifeVar_ = 15;
    startSize_ = 10;
    startSizeVar_ = 5;
    endSize_ = START_SIZE_EQUAL_TO_END_SIZE;
    // With a mean life of 45 seconds, about 450 flakes are alive at once, below the default limit
    // of 700.
    emissionRate_ = 10;
    startColor_ = Color4F(1, 1, 1, 1);
    startColorVar_ = Color4F(0, 0, 0, 0);
    // Same white with alpha 0, so flakes fade out as they fall.
    endColor_ = Color4F(1, 1, 1, 0);
    endColorVar_ = Color4F(0, 0, 0, 0);
    return true;
}

} // namespace engine
