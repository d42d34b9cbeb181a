/*
 * Runs timed changes on a node (position, scale, rotation, opacity, sprite frames) and combines
 * actions in order, side by side or repeated. Starting an action records its target and reads the
 * node's current state, so a start has to come before updates. Progress then arrives as a fraction
 * through update or as seconds through updateSeconds. Composites hand local times to their parts
 * and start and stop them as their spans begin and end. Stopping clears target_; composites test
 * it again after running a part, because that part may have stopped the whole composite.
 */
#include "engine/Actions.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Zero is a valid length. The isfinite test is needed for positive infinity, which would pass the
// comparison; NaN fails both tests.
bool validDuration(float duration) {
    return std::isfinite(duration) && duration >= 0.f;
}

} // namespace

// ---- bases ----

void Action::startWithTarget(Node* target) {
    target_ = target;
}

// Overrides that hold parts or a saved frame deal with those first and call this last, while
// target_ can still be used.
void Action::stop() {
    target_ = nullptr;
}

// Calls the virtual update, so a class that defines only update, such as EaseIn, can still be
// driven in seconds by a composite.
void FiniteTimeAction::updateSeconds(double seconds) {
    update(progressAt(seconds));
}

bool ActionInterval::initWithDuration(float duration) {
    if (!validDuration(duration)) {
        log("Actions: invalid duration %f", static_cast<double>(duration));
        return false;
    }
    seconds_ = static_cast<double>(duration);
    return true;
}

// Puts the clock back to zero, which lets Repeat and RepeatForever run the same inner object again
// and again.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

// The step's length is ignored: one step is the whole action. done_ is set before the update, so a
// callback that starts this action again is not overruled when it returns.
void ActionInstant::step(float) {
    done_ = true;
    update(1.f);
}

// ---- move ----

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    if (!initWithDuration(duration)) {
        return false;
    }
    end_ = position;
    return true;
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) {
        return;
    }
    // The end is assigned directly at t = 1, since start_ + (end_ - start_) can miss end_ by a
    // float rounding. Values above 1 also stop there instead of overshooting.
    target_->setPosition(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
}

// The qualified call bypasses virtual dispatch, here and in the similar overrides below. A
// subclass that changes update therefore has to override updateSeconds as well, or composites will
// run the old behaviour.
void MoveTo::updateSeconds(double seconds) {
    MoveTo::update(progressAt(seconds));
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    if (!initWithDuration(duration)) {
        return false;
    }
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

// With a start of 0 and a delta of 10, t = 0.5 puts the node at 5. If something else then moves it
// to 8, the next update finds a shift of 3, raises start_ to 3 and at t = 1 places the node at 13.
void MoveBy::update(float t) {
    if (!target_) {
        return;
    }
    // Whatever moved the node since our previous update (another move-by, a set-up) is kept: move-bys add up.
    const Vec2 current = target_->getPosition();
    start_ += current - previous_;
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

void MoveBy::updateSeconds(double seconds) {
    MoveBy::update(progressAt(seconds));
}

// ---- scale ----

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

// Non-finite scales are refused here, so the interpolation in update works from finite ends.
bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    if (!initWithDuration(duration) || !std::isfinite(scaleX) || !std::isfinite(scaleY)) {
        return false;
    }
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) {
        return;
    }
    if (t >= 1.f) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

void ScaleTo::updateSeconds(double seconds) {
    ScaleTo::update(progressAt(seconds));
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    ScaleBy* action = createAutoreleased<ScaleBy>(duration, factorX, factorY);
    // The factors are kept apart from endX_ and endY_, because the end scale depends on the node's
    // scale at each start. They are stored only if creation succeeded.
    if (action) {
        action->factorX_ = factorX;
        action->factorY_ = factorY;
    }
    return action;
}

// The base call has to come first, as it reads startX_ and startY_. A factor of 1.5 takes a node
// from 2 to 3, and a second run takes it from 3 to 4.5.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// ---- rotate ----

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    if (!initWithDuration(duration) || !std::isfinite(degrees)) {
        return false;
    }
    target_angle_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round. From 350 to 10 the remainder is -340, which becomes +20, so the
    // node turns forward and ends at 370, the same heading as 10. A difference of exactly 180
    // either way keeps its sign.
    float delta = std::fmod(target_angle_ - start_, 360.f);
    if (delta > 180.f) {
        delta -= 360.f;
    } else if (delta < -180.f) {
        delta += 360.f;
    }
    delta_ = delta;
}

void RotateTo::update(float t) {
    if (target_) {
        target_->setRotation(start_ + delta_ * t);
    }
}

void RotateTo::updateSeconds(double seconds) {
    RotateTo::update(progressAt(seconds));
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    if (!initWithDuration(duration) || !std::isfinite(degrees)) {
        return false;
    }
    // Unlike in RotateTo, the angle is not reduced, so 720 gives two full turns.
    delta_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) {
        target_->setRotation(start_ + delta_ * t);
    }
}

void RotateBy::updateSeconds(double seconds) {
    RotateBy::update(progressAt(seconds));
}

// ---- fade ----

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, std::uint8_t opacity) {
    if (!initWithDuration(duration)) {
        return false;
    }
    to_ = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) {
        return;
    }
    const float value = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // The clamp keeps the value within a byte before the cast, even if t lies outside 0 to 1.
    // Rounding to nearest turns 127.5, halfway from 0 to 255, into 128.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 255.f))));
}

void FadeTo::updateSeconds(double seconds) {
    FadeTo::update(progressAt(seconds));
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration, std::uint8_t{255});
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration, std::uint8_t{0});
}

// ---- delay, ease ----

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

// Nothing changes on the node; the duration alone holds back what follows in a Sequence.
void DelayTime::update(float) {}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    return createAutoreleased<EaseIn>(inner, rate);
}

// The length is taken from the inner action, so easing changes the pace within the span but not
// the span itself.
bool EaseIn::init(ActionInterval* inner, float rate) {
    if (!inner || !std::isfinite(rate) || rate <= 0.f) {
        log("Actions: EaseIn needs an action and a positive rate");
        return false;
    }
    if (!initWithDuration(inner->getDuration())) {
        return false;
    }
    inner_ = inner;
    rate_ = rate;
    return true;
}

// The inner action needs its own start, because it reads the node's state there and its update
// relies on it.
void EaseIn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is stopped only while it has a target, so one that has already been stopped is
// not stopped twice.
void EaseIn::stop() {
    if (inner_->getTarget()) {
        inner_->stop();
    }
    ActionInterval::stop();
}

void EaseIn::update(float t) {
    if (target_) {
        // With rate 2, half the time gives a progress of 0.25, a slow start; a rate below 1 runs
        // ahead instead. At the end exactly 1 is passed, so the inner action reaches its end
        // value.
        inner_->update(t >= 1.f ? 1.f : std::pow(t, rate_));
    }
}

// ---- sequence ----

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    return initParts(actions.data(), actions.size());
}

bool Sequence::init(std::initializer_list<FiniteTimeAction*> actions) {
    return initParts(actions.begin(), actions.size());
}

// Null entries are dropped. Counting the others first lets the storage be chosen once: parts_
// moves to a heap array only when more than kInlineParts are given.
bool Sequence::initParts(FiniteTimeAction* const* actions, std::size_t count) {
    const auto given = static_cast<int>(std::count_if(actions, actions + count, [](FiniteTimeAction* a) { return a; }));
    if (given == 0) {
        log("Actions: Sequence without actions");
        return false;
    }
    if (given > kInlineParts) {
        more_ = std::make_unique<Part[]>(static_cast<std::size_t>(given));
        parts_ = more_.get();
    }
    double total = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        if (FiniteTimeAction* a = actions[i]) {
            // Each part stores the running total at its end, so lengths of 1, 0 and 2 give ends of
            // 1, 1 and 3. A part's start is the end of the one before it.
            total += static_cast<double>(a->getDuration());
            parts_[count_++] = Part{a, total};
        }
    }
    return initWithDuration(static_cast<float>(total));
}

// No part is started here. Each one starts when its turn comes, so it reads the node as the
// previous part left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    active_ = nullptr;
}

// Only the current part can need a stop: earlier ones were stopped as they ended, and later ones
// have not started. Moving current_ to count_ leaves nothing for advanceTo to run until the next
// start.
void Sequence::stop() {
    if (current_ >= 0 && current_ < count_ && currentStarted_) {
        parts_[current_].action->stop();
    }
    currentStarted_ = false;
    active_ = nullptr;
    current_ = count_;
    ActionInterval::stop();
}

void Sequence::update(float t) {
    updateSeconds(static_cast<double>(t) * seconds_);
}

void Sequence::updateSeconds(double seconds) {
    // Most frames move the part in progress and end nothing; the rest is kept out of this path.
    if (active_ && seconds < activeEndAt_) {
        const double into = seconds - activeStart_;
        active_->updateSeconds(into > 0.0 ? into : 0.0);
        return;
    }
    advanceTo(seconds);
}

// One call can cross several parts. With parts of 1 s and 2 s, a call at 1.5 gives the first its
// full 1 s, stops it, starts the second and updates that at 0.5. A call at 5 finishes both.
void Sequence::advanceTo(double seconds) {
    // Every part that ends by `seconds` is finished (instant ones fire), then the part in progress is set.
    active_ = nullptr;
    while (target_ && current_ >= 0 && current_ < count_) {
        const Part& current = parts_[current_];
        FiniteTimeAction* part = current.action.get();
        const double start = current_ > 0 ? parts_[current_ - 1].end : 0.0;
        const double endAt = current.end - kTimeTolerance;
        // The flag makes a part start once, though many frames may pass before it ends.
        if (!currentStarted_) {
            currentStarted_ = true;
            part->startWithTarget(target_);
        }
        if (seconds >= endAt) {
            // The part gets its own full length rather than the overshot time, so it lands on its
            // end state; the surplus goes to the next part on the following pass.
            part->updateSeconds(static_cast<double>(part->getDuration()));
            if (!target_) {
                return; // the part stopped us (a call that stopped the node's actions)
            }
            if (part->getTarget()) {
                part->stop();
            }
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // Set first: should the part stop this sequence, the stop clears it again.
        active_ = part;
        activeStart_ = start;
        // This end already has the tolerance taken off, so the short path in updateSeconds and the
        // loop here agree on when the part is over.
        activeEndAt_ = endAt;
        part->updateSeconds(std::max(0.0, seconds - start));
        return;
    }
}

// ---- spawn ----

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

// Null entries are skipped, and the longest part sets the length: parts of 1 s and 3 s make a
// spawn of 3 s.
bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0.f;
    for (FiniteTimeAction* a : actions) {
        if (!a) {
            continue;
        }
        actions_.emplace_back(a);
        longest = std::max(longest, a->getDuration());
    }
    if (actions_.empty()) {
        log("Actions: Spawn without actions");
        return false;
    }
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The flags have to match actions_ in number before any update, since updateSeconds indexes
    // them without a bounds check.
    finished_.assign(actions_.size(), false);
    for (const auto& a : actions_) {
        a->startWithTarget(target);
    }
}

void Spawn::stop() {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // The size test covers a stop before the first start, when no flags have been set up yet.
        if (i < finished_.size() && !finished_[i] && actions_[i]->getTarget()) {
            actions_[i]->stop();
        }
    }
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    updateSeconds(static_cast<double>(t) * seconds_);
}

void Spawn::updateSeconds(double seconds) {
    // target_ is tested on each pass, because a part that stops this spawn must keep the remaining
    // parts from being updated.
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (finished_[i]) {
            continue;
        }
        FiniteTimeAction* part = actions_[i].get();
        const double length = static_cast<double>(part->getDuration());
        if (seconds >= length - kTimeTolerance) {
            // Marked before the update: if the part stops this spawn from within, stop passes over
            // it, and the target check below stops it instead.
            finished_[i] = true;
            part->updateSeconds(length);
            if (part->getTarget()) {
                part->stop();
            }
        } else {
            part->updateSeconds(seconds);
        }
    }
}

// ---- repeat ----

Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) {
    return createAutoreleased<Repeat>(inner, times);
}

bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner || times == 0) {
        log("Actions: Repeat needs an action and at least one time");
        return false;
    }
    // Multiplied in double and narrowed once; updateSeconds works out the cycle limits from the
    // inner length, not from this total.
    if (!initWithDuration(static_cast<float>(static_cast<double>(inner->getDuration()) * times))) {
        return false;
    }
    inner_ = inner;
    times_ = times;
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // Once all runs are done the inner action has already been stopped, so it is left alone.
    if (done_ < times_ && inner_->getTarget()) {
        inner_->stop();
    }
    done_ = times_;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    updateSeconds(static_cast<double>(t) * seconds_);
}

// Finishes each cycle that has ended, then updates the one in progress. With an inner length of
// 0.5 s and three runs, a first call at 1.2 completes two cycles and gives the third 0.2 s. An
// inner action of no length uses up all its runs in a single call.
void Repeat::updateSeconds(double seconds) {
    const double length = static_cast<double>(inner_->getDuration());
    while (target_ && done_ < times_) {
        const double cycleStart = length * done_;
        if (length <= 0.0 || seconds >= cycleStart + length - kTimeTolerance) {
            inner_->updateSeconds(length);
            if (!target_) {
                return;
            }
            if (inner_->getTarget()) {
                inner_->stop();
            }
            ++done_;
            // There is no restart after the last run, so the inner action stays stopped and the
            // node keeps its final state.
            if (done_ < times_) {
                inner_->startWithTarget(target_);
            }
            continue;
        }
        inner_->updateSeconds(std::max(0.0, seconds - cycleStart));
        return;
    }
}

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    return createAutoreleased<RepeatForever>(inner);
}

bool RepeatForever::init(ActionInterval* inner) {
    if (!inner) {
        log("Actions: RepeatForever needs an action");
        return false;
    }
    inner_ = inner;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) {
        inner_->stop();
    }
    Action::stop();
}

// Loops because one frame can be longer than a cycle: with a 1 s inner action at 2.3 s, the first
// pass carries over 1.3 s, which may end another cycle.
void RepeatForever::startNextCycles() {
    while (target_ && inner_->isDone()) {
        // The time past the end of this cycle belongs to the next one.
        const double over = std::max(0.0, inner_->getElapsed() - static_cast<double>(inner_->getDuration()));
        if (inner_->getTarget()) {
            inner_->stop();
        }
        // The surplus had to be worked out before this restart, which sets the elapsed time back
        // to zero.
        inner_->startWithTarget(target_);
        // Without this exit, an inner action that is done again as soon as it starts would keep
        // the loop from ending.
        if (static_cast<double>(inner_->getDuration()) <= FiniteTimeAction::kTimeTolerance) {
            break; // zero-length cycles: one per frame
        }
        inner_->step(static_cast<float>(over));
    }
}

// ---- instant ----

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

// An empty function is accepted; update then does nothing.
bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float) {
    if (!function_) {
        return;
    }
    // The function may remove the node from its parent; it stays alive until the call returns.
    const RefPtr<Node> hold(target_);
    function_();
}

FlipX* FlipX::create(bool flipped) {
    return createAutoreleased<FlipX>(flipped);
}

bool FlipX::init(bool flipped) {
    flipped_ = flipped;
    return true;
}

void FlipX::update(float) {
    if (target_) {
        target_->setFlippedX(flipped_);
    }
}

// ---- frame animation ----

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

// An animation without frames is refused because updateSeconds takes a remainder by the number of
// frames.
bool Animate::init(Animation* animation) {
    if (!animation || animation->getFrames().empty()) {
        log("Actions: Animate needs an animation with frames");
        return false;
    }
    if (!initWithDuration(animation->getDuration())) {
        return false;
    }
    animation_ = animation;
    return true;
}

Animate::~Animate() = default;

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index is -1, so the first update always sets a frame.
    lastFrame_ = -1;
    original_.reset();
    FrameTarget* frames = dynamic_cast<FrameTarget*>(target);
    if (!frames) {
        log("Actions: Animate on a node that cannot show sprite frames; nothing is shown");
        return;
    }
    // The frame shown now is kept only if the animation asks for it back and there is one;
    // otherwise the last frame stays after the stop.
    if (animation_->getRestoreOriginalFrame() && frames->getSpriteFrame()) {
        original_ = frames->getSpriteFrame();
    }
}

// The frame is put back before the base call clears target_, which is still needed to reach the
// node.
void Animate::stop() {
    if (FrameTarget* frames = dynamic_cast<FrameTarget*>(target_)) {
        if (original_) {
            frames->setSpriteFrame(original_.get());
        }
    }
    original_.reset();
    ActionInterval::stop();
}

void Animate::update(float t) {
    updateSeconds(static_cast<double>(t) * seconds_);
}

void Animate::updateSeconds(double seconds) {
    FrameTarget* frames = dynamic_cast<FrameTarget*>(target_);
    if (!frames) {
        return;
    }
    const auto& list = animation_->getFrames();
    const long long total = static_cast<long long>(list.size()) * animation_->getLoops();
    const double delay = static_cast<double>(animation_->getDelayPerFrame());
    // The index counts frames across all loops. With 4 frames, 2 loops and a delay of 0.1, a time
    // of 0.55 gives index 5, which is frame 1 of the second loop; the end is clamped to index 7,
    // frame 3. The tolerance lets a time just short of a boundary count as having reached it.
    long long index = static_cast<long long>(std::floor((seconds + kTimeTolerance) / delay));
    index = std::clamp(index, 0LL, total - 1);
    // The sprite is touched only when the index changes, not on each update.
    if (index == lastFrame_) {
        return;
    }
    lastFrame_ = static_cast<int>(index);
    frames->setSpriteFrame(list[static_cast<std::size_t>(index % static_cast<long long>(list.size()))]);
}

} // namespace engine
