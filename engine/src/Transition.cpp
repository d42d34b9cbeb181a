/*
 * Fades one scene into another through a solid colour, as a scene that wraps both. begin() takes
 * the outgoing scene and resets the clock; advance() then moves time on, exchanges the scenes at
 * the halfway point and ends the fade at the full duration. visit() draws whichever scene is
 * current and lays the colour over it, with an opacity that rises up to the swap and falls after
 * it.
 */
#include "engine/Transition.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/VisibleChange.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr double kTimeTolerance = 1e-6;
} // namespace

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    return createAutoreleased<TransitionFade>(duration, incoming, color);
}

bool TransitionFade::init(float duration, Scene* incoming, const Color3B& color) {
    if (!incoming) {
        log("TransitionFade: no incoming scene");
        return false;
    }
    if (!std::isfinite(duration) || duration < 0.f) {
        log("TransitionFade: invalid duration %f", static_cast<double>(duration));
        return false;
    }
    if (!Scene::init()) {
        return false;
    }
    incoming_ = incoming;
    incoming_->retain();
    duration_ = duration;
    color_ = color;
    return true;
}

TransitionFade::~TransitionFade() {
    if (outgoing_) {
        outgoing_->release();
    }
    if (incoming_) {
        incoming_->release();
    }
}

void TransitionFade::begin(Scene* outgoing) {
    // Retaining first keeps the scene alive when the same one is passed again.
    if (outgoing) {
        outgoing->retain();
    }
    if (outgoing_) {
        outgoing_->release();
    }
    outgoing_ = outgoing;
    elapsed_ = 0.0;
    swapped_ = false;
    finished_ = false;
}

void TransitionFade::advance(float dt) {
    if (finished_) {
        return;
    }
    // A negative step counts as zero, so the clock never runs back.
    elapsed_ += std::max(0.f, dt);
    markVisibleChange();
    const double half = static_cast<double>(duration_) / 2.0;
    if (!swapped_ && elapsed_ >= half - kTimeTolerance) {
        swapped_ = true;
        if (outgoing_ && outgoing_->isRunning()) {
            outgoing_->onExit();
        }
        incoming_->onEnter();
    }
    // Not an else: a long step, or a duration of zero, swaps and finishes in the same call.
    if (swapped_ && elapsed_ >= static_cast<double>(duration_) - kTimeTolerance) {
        finished_ = true;
        incoming_->onEnterTransitionDidFinish();
        if (outgoing_) {
            // The member is cleared before the old scene's cleanup() runs, so the transition's own
            // cleanup() cannot reach that scene a second time.
            Scene* old = outgoing_;
            outgoing_ = nullptr;
            old->cleanup();
            old->release();
        }
    }
}

std::uint8_t TransitionFade::getOverlayOpacity() const {
    const double half = static_cast<double>(duration_) / 2.0;
    if (half <= 0.0) {
        return finished_ ? 0 : 255;
    }
    // With a duration of 1, an elapsed time of 0.25 gives 0.5 and an opacity of 128; at 0.5 it is
    // 255, at 0.75 it is 128 again.
    const double progress = swapped_ ? 1.0 - (elapsed_ - half) / half : elapsed_ / half;
    return static_cast<std::uint8_t>(std::lround(std::clamp(progress, 0.0, 1.0) * 255.0));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    Scene* shown = swapped_ ? incoming_ : outgoing_;
    if (shown) {
        shown->visit(renderer, parentToWorld);
    }
    const Size size = Director::getInstance()->getWinSize();
    renderer.fillRect(Rect(0, 0, size.width, size.height), Color4B(color_, getOverlayOpacity()));
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (outgoing_ && outgoing_->isRunning()) {
        outgoing_->onExit();
    }
    // Once the fade has finished, the incoming scene is left running.
    if (swapped_ && !finished_ && incoming_->isRunning()) {
        incoming_->onExit();
    }
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (outgoing_) {
        outgoing_->cleanup();
    }
    if (!finished_) {
        incoming_->cleanup();
    }
}

} // namespace engine
