#pragma once

#include "engine/Geometry.h"
#include "engine/Ref.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Animation;
class SpriteFrame;

/// Something a node does over time. Actions are single-use: run each instance on one node once.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target); ///< Called when the action starts on `target`.
    virtual void stop();                        ///< Called when it ends or is removed.
    virtual void step(float dt) = 0;            ///< Advances by `dt` seconds.
    virtual bool isDone() const = 0;
    Node* getTarget() const { return target_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    int tag_ = -1; // first, so that it packs beside the reference count: actions are many and stepped every frame
    Node* target_ = nullptr;
};

/// An action with a duration (instant actions have duration 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(seconds_); }
    /// Sets the state for normalised time `t` in 0..1.
    virtual void update(float t) = 0;
    /// Sets the state for `seconds` into the action (composites drive their parts in seconds, in double
    /// precision, so that the boundaries between parts fall on the exact frame). The base maps to `update`.
    virtual void updateSeconds(double seconds);

    /// An action, or a part of a composite, that has come this close to its end counts as finished: sums of float
    /// frame steps land a hair short of round durations.
    static constexpr double kTimeTolerance = 1e-6;

protected:
    /// Where the action counts as finished (worked out when asked: one field less in every action).
    double doneAt() const { return seconds_ - kTimeTolerance; }
    /// The normalised time that `updateSeconds` hands to `update` for `seconds` into the action.
    float progressAt(double seconds) const {
        double t = 1.0;
        if (seconds < doneAt()) {
            t = seconds / seconds_;
            t = t > 0.0 ? t : 0.0;
        }
        return static_cast<float>(t);
    }
    double seconds_ = 0.0; // the duration (a float widened), as the steps count it
};

/// Base of timed actions: `step` accumulates elapsed time and calls `update(elapsed / duration)`.
/// `step` and `isDone` are final so that composites stepping an interval call them directly.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) final {
        // The first step counts in full: an action started before a frame has moved by that frame's time after it.
        if (dt > 0.f) {
            elapsed_ += static_cast<double>(dt);
        }
        updateSeconds(elapsed_ < seconds_ ? elapsed_ : seconds_);
    }
    bool isDone() const final { return elapsed_ >= doneAt(); }
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    double elapsed_ = 0.0;
};

/// Base of instant actions: done after their first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    bool done_ = false;
};

// Each factory returns an autoreleased action, or null for invalid arguments.

/// Straight line from the position at its start to `position`.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    Vec2 start_, end_;
};

/// Adds its displacement to whatever position the node has: concurrent move-bys add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    Vec2 delta_, previous_, start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

/// Linear from the scale s at its start to s times its factor; sets the value each frame.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;

protected:
    float factorX_ = 1, factorY_ = 1;
};

class RotateTo : public ActionInterval {
public:
    /// Goes the short way round to `degrees`.
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    float start_ = 0, target_angle_ = 0, delta_ = 0;
};

/// Linear from the angle at its start to that angle plus `degrees` (positive is clockwise).
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    float start_ = 0, delta_ = 0;
};

/// Linear from the opacity at its start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    bool init(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) final;
    void updateSeconds(double seconds) final; ///< One call a frame, not two.

protected:
    std::uint8_t from_ = 0, to_ = 0;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    void update(float t) final;
    void updateSeconds(double) final {} // nothing to set
};

/// Progress t^rate of the inner action.
class EaseIn : public ActionInterval {
public:
    static EaseIn* create(ActionInterval* inner, float rate);
    bool init(ActionInterval* inner, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    RefPtr<ActionInterval> inner_;
    float rate_ = 1.f;
};

/// Runs its actions one after another. `Sequence::create({a, b, c})`; null entries are skipped.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    bool init(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateSeconds(double seconds) override;

protected:
    bool initParts(FiniteTimeAction* const* actions, std::size_t count);
    /// Finishes every part that ends by `seconds` and sets the one in progress.
    void advanceTo(double seconds);
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double end = 0.0; // from the start of the sequence; a part starts where the one before ends
    };
    // Sequences of two keep their parts inside the object, longer ones in an array of their own. A frame's step
    // reads neither (only the part in progress, below), so the object stays at two cache lines.
    static constexpr int kInlineParts = 2;
    // The part in progress once started, while the sequence runs, copied beside the sequence's own clock: a
    // frame's step reads no other memory of the sequence and takes one branch. Null otherwise.
    FiniteTimeAction* active_ = nullptr;
    double activeStart_ = 0.0;
    double activeEndAt_ = 0.0;
    Part* parts_ = inline_;
    int count_ = 0;
    int current_ = -1;
    bool currentStarted_ = false;
    Part inline_[kInlineParts];
    std::unique_ptr<Part[]> more_; // the parts of a longer sequence
};

/// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateSeconds(double seconds) override;

protected:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

/// Runs the inner action `times` times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    bool init(FiniteTimeAction* inner, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateSeconds(double seconds) override;

protected:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
};

/// Restarts the inner action without end; left-over time carries into the next cycle.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* inner);
    bool init(ActionInterval* inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    /// Final and here, so that the action manager steps a repeat without a virtual call.
    void step(float dt) final {
        if (!target_) {
            return;
        }
        inner_->step(dt);
        if (inner_->isDone()) {
            startNextCycles();
        }
    }
    bool isDone() const override { return false; }

protected:
    /// Starts the inner action again for as many cycles as its last step ran past its end.
    void startNextCycles();
    RefPtr<ActionInterval> inner_;
};

/// Calls a function once. The target is kept alive while the function runs.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;

protected:
    std::function<void()> function_;
};

/// Sets the node's horizontal mirroring at once.
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    bool init(bool flipped);
    void update(float t) override;

protected:
    bool flipped_ = false;
};

/// Shows the frames of an `Animation` one after another (see SpriteFrame.h).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateSeconds(double seconds) override;

protected:
    RefPtr<Animation> animation_;
    int lastFrame_ = -1;
    RefPtr<SpriteFrame> original_; // held while running when the animation restores it
};

// Ownership: composite actions hold their inner actions (`RefPtr`); `Animate` holds its animation.

} // namespace engine
