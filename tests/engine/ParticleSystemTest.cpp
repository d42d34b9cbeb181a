/*
 * Steps particle emitters frame by frame, at 60 frames a second, and compares the living particles
 * with counts and positions worked out by hand. Variances are neutral unless a test installs other
 * random numbers, so most expectations are exact up to rounding. Emitters act only while they are
 * in the running scene, which is why tests that make several remove each one before the next.
 */
#include "Harness.h"
#include "MediaFixtures.h"

#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace engine {
namespace test {
namespace {

// Random words that the emitter turns into -1, 0 and +1 variance factors.
constexpr std::uint32_t kLow = 0x000000FF, kMid = 0x80000000, kHigh = 0xFFFFFFFF;

class ParticleSystemTest : public EngineTest {
protected:
    void SetUp() override {
        scene = h.runEmptyScene();
        // The middle word makes each variance factor 0, so particles get exactly the values a test
        // sets.
        h.setRandomFallback(kMid);
    }

    /// A blank emitter on stage: `rate` a second, at most `total`, each living `life` seconds.
    ParticleSystem* emitter(float rate, int total, float life) {
        ParticleSystem* p = ParticleSystem::createWithTotalParticles(total);
        p->setEmissionRate(rate);
        p->setLife(life);
        // The scene keeps the emitter alive from here on; a test that needs it after its removal
        // must hold its own RefPtr.
        scene->addChild(p);
        return p;
    }

    Scene* scene = nullptr;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsTotal) {
    // 20 a second is one every third frame; look one frame after each emission so that rounding cannot matter.
    struct Case {
        float rate;
        int total;
        long long frames;
        int expected;
    };
    const Case cases[] = {
        {20, 100, 3 * 1 + 1, 1}, {20, 100, 3 * 20 + 1, 20}, {20, 5, 3 * 20 + 1, 5}, {1000, 10, 30, 10}, {0, 10, 60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/s, total " << c.total << ", " << c.frames << " frames");
        // A life of 100 s outlasts every case, so the living count equals the number emitted. At
        // 20 a second, 61 frames give 20 particles, or 5 where the total caps them.
        ParticleSystem* p = emitter(c.rate, c.total, 100);
        h.steps(c.frames);
        EXPECT_EQ(p->getParticleCount(), c.expected);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem* p = emitter(20, 100, 0.5f);
    // Emitted in frames 3, 6, 9 and 12, each aging from its own frame on: the first dies in frame 32.
    h.steps(3 * 4 + 1);
    EXPECT_EQ(p->getParticleCount(), 4);
    // Stopped here so that new particles, due from frame 15 on, cannot hide the deaths counted
    // below.
    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    // Brings the test to frame 31, the last one in which all four live: 0.5 s is 30 frames, and
    // the first particle has used 29 of them.
    h.steps(31 - 13);
    EXPECT_EQ(p->getParticleCount(), 4);
    h.steps(2); // frame 33: the first is gone, the second has two frames left
    EXPECT_EQ(p->getParticleCount(), 3);
    // Frame 45: the last particle, emitted in frame 12, died in frame 41.
    h.steps(12);
    EXPECT_EQ(p->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, StopsEmittingAfterItsDurationAndResetStartsAfresh) {
    ParticleSystem* p = emitter(20, 100, 10);
    p->setDuration(1.0f);
    // The duration ends at frame 60; looking at frames 59 and 61 keeps rounding at the boundary
    // out of the test.
    h.steps(59);
    EXPECT_TRUE(p->isActive());
    h.steps(2);
    EXPECT_FALSE(p->isActive());
    const int emitted = p->getParticleCount();
    EXPECT_EQ(emitted, 20);
    h.steps(60);
    EXPECT_EQ(p->getParticleCount(), emitted) << "stopped: no more, and the living live on";

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(p->getParticleCount(), 0);
    // Counting starts anew after the reset, with emissions in its third and sixth frames.
    h.steps(3 * 2 + 1);
    EXPECT_EQ(p->getParticleCount(), 2);
}

TEST_F(ParticleSystemTest, NothingMovesWhileTheEmitterIsOffStage) {
    // Without a parent, this reference is what keeps the emitter alive through the steps.
    RefPtr<ParticleSystem> p(ParticleSystem::createWithTotalParticles(10));
    p->setEmissionRate(60);
    p->setLife(10);
    h.steps(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    scene->addChild(p.get());
    h.steps(5);
    EXPECT_GT(p->getParticleCount(), 0);
}

// One random word and the values it must lead to, each being base plus factor times variance. For
// the lowest word the factor is -1: life 2 - 0.5 = 1.5, size 20 - 10 = 10, x 0 - 30 = -30.
struct VarianceCase {
    const char* name;
    std::uint32_t random;
    float expectedLife, expectedSize, expectedX;
};

TEST_F(ParticleSystemTest, VariancesComeFromThePlatformRandomSource) {
    const VarianceCase cases[] = {
        {"lowest", kLow, 1.5f, 10.f, -30.f},
        {"middle", kMid, 2.0f, 20.f, 0.f},
        {"highest", kHigh, 2.5f, 30.f, 30.f},
    };
    for (const VarianceCase& c : cases) {
        SCOPED_TRACE(c.name);
        h.setRandomFallback(c.random);
        ParticleSystem* p = emitter(60, 1, 2.0f);
        p->setLifeVar(0.5f);
        p->setStartSize(20);
        p->setStartSizeVar(10);
        // Keeps the size constant over the particle's life, so the first frame's step does not
        // shift the value compared below.
        p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
        p->setPosVar(Vec2(30, 0));
        h.step();
        ASSERT_EQ(p->getParticleCount(), 1);
        const ParticleSystem::Particle& q = p->getParticles()[0];
        EXPECT_NEAR(q.timeToLive, c.expectedLife - 1.0 / 60, 1e-3) << "a particle ages from its first frame";
        EXPECT_NEAR(q.size, c.expectedSize, 1e-3);
        EXPECT_NEAR(q.pos.x, c.expectedX, 1e-3);
        p->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, GravitySpeedAndSizeChangeStepByStep) {
    ParticleSystem* p = emitter(60, 1, 10);
    p->setGravity(Vec2(0, -120));
    p->setSpeed(30);
    p->setAngle(0); // along +x
    p->setStartSize(10);
    p->setEndSize(30); // +2 a second over its 10 s
    h.step();
    ASSERT_EQ(p->getParticleCount(), 1);
    // Taken after the birth frame, which has already moved the particle once; the sum for y below
    // therefore leaves out k = 1.
    const Vec2 start = p->getParticles()[0].pos;
    const int n = 30;
    h.steps(n);
    const ParticleSystem::Particle& q = p->getParticles()[0];
    // Each frame, the frame of its birth included: velocity += gravity * dt, then position += velocity * dt.
    // So after frame k of its life the fall speed is 120 k dt, and frames 2 .. n + 1 moved it from `start`.
    const double dt = 1.0 / 60;
    EXPECT_NEAR(q.pos.x - start.x, 30 * dt * n, 1e-2);
    // The sum of k from 2 to 31 is 31 * 32 / 2 - 1 = 495, so the fall is 120 * 495 / 3600 = 16.5.
    EXPECT_NEAR(q.pos.y - start.y, -120 * dt * dt * ((n + 1) * (n + 2) / 2.0 - 1), 1e-2);
    EXPECT_NEAR(q.dir.y, -120 * dt * (n + 1), 1e-3);
    EXPECT_NEAR(q.size, 10 + 2 * dt * (n + 1), 1e-2);
}

TEST_F(ParticleSystemTest, SameRandomNumbersGiveTheSameParticles) {
    auto run = [&](std::uint32_t seed) {
        std::uint32_t state = seed;
        // The source refers to the local `state`, so all stepping that draws random numbers has to
        // happen inside this call.
        platform::setRandomSource([&state] { return state = state * 1664525u + 1013904223u; });
        ParticleSystem* p = emitter(30, 50, 3);
        p->setSpeed(40);
        p->setSpeedVar(20);
        p->setAngleVar(180);
        p->setRadialAccelVar(50);
        p->setTangentialAccelVar(50);
        // 45 frames are 0.75 s, well inside the 3 s life, so no particle dies and the positions
        // cover all that were emitted.
        h.steps(45);
        std::vector<Vec2> out;
        for (const auto& q : p->getParticles()) {
            out.push_back(q.pos);
        }
        // An emitter left in the scene would draw numbers from the next run's source and upset the
        // comparison.
        p->removeFromParent();
        return out;
    };
    const auto a = run(7), b = run(7), c = run(8);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerParticleWithItsBlendMode) {
    RecordingRenderer recorder;
    h.director()->setRenderer(&recorder);
    ParticleSystem* p = emitter(60, 100, 10);
    p->setStartSize(8);
    p->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    p->setStartColor(Color4F(255, 255, 255, 1)); // out-of-range channels are clamped, not wrapped
    p->setEndColor(Color4F(255, 255, 255, 1));
    p->setPosition(50, 60);
    p->setBlendAdditive(true);
    h.steps(10);
    // Equality after ten frames also shows that the recorder holds the last frame's quads, not a
    // running total.
    ASSERT_EQ(recorder.quads.size(), static_cast<std::size_t>(p->getParticleCount()));
    const auto& q = recorder.quads[0];
    EXPECT_EQ(q.blend, BlendMode::Additive);
    EXPECT_EQ(q.corners[0].color, Color4B(255, 255, 255, 255));
    // Corners 0 and 2 are diagonally opposite: their distance in x gives the size, their midpoint
    // the particle's centre.
    EXPECT_NEAR(q.corners[2].position.x - q.corners[0].position.x, 8, 1e-3);
    EXPECT_NEAR((q.corners[0].position.x + q.corners[2].position.x) / 2, 50, 1e-3);
    EXPECT_NEAR((q.corners[0].position.y + q.corners[2].position.y) / 2, 60, 1e-3);
    // The recorder is a local, so the director has to let go of it before the test returns.
    h.director()->setRenderer(nullptr);
}

TEST_F(ParticleSystemTest, AutoRemovedWhenFinished) {
    ParticleSystem* p = emitter(60, 10, 0.2f);
    // Keeps the emitter valid once the scene has dropped it, so its parent can still be asked for.
    RefPtr<ParticleSystem> keep(p);
    p->setDuration(0.1f);
    p->setAutoRemoveOnFinish(true);
    // At 10 frames (0.17 s) emission is over, but particles living 0.2 s remain, so the emitter
    // must stay. The last of them is gone by about 0.3 s, well before frame 30.
    h.steps(10);
    EXPECT_EQ(p->getParent(), scene);
    h.steps(20);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SnowFallsFromAcrossTheTopForever) {
    ParticleSnow* snow = ParticleSnow::create();
    ASSERT_NE(snow, nullptr);
    // Pushes every variance to its upper end, so the flakes must fall even at that extreme.
    h.setRandomFallback(kHigh);
    scene->addChild(snow);
    const Size win = h.director()->getWinSize();
    EXPECT_EQ(snow->getDuration(), ParticleSystem::DURATION_INFINITY);
    EXPECT_GT(snow->getPosition().y, win.height);
    EXPECT_FLOAT_EQ(snow->getPosVar().x, win.width / 2);
    h.advance(3.0);
    ASSERT_GT(snow->getParticleCount(), 0);
    EXPECT_TRUE(snow->isActive());
    for (const auto& q : snow->getParticles()) {
        EXPECT_LT(q.dir.y, 0) << "every flake is falling";
    }
}

} // namespace
} // namespace test
} // namespace engine
