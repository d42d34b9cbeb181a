#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Action;
class Sprite;
class SpriteFrame;
} // namespace engine

/// What the scripted celebrations of editions 1B to 1D share: placing their pictures on the layer, frame
/// animations, finding and removing children by tag, one-shot steps and the praise step. The scripts name
/// their pictures and tags exactly; when one is missing the stage logs it once (naming the layer and the step)
/// and the script goes on without it: a missing frame gives an empty sprite that still moves and takes later
/// frames, an animation without frames is not run, a child not found is skipped.
class CelebrationStage {
public:
    /// A stage on `layer`, logging as `owner` (the layer's class name).
    CelebrationStage(engine::Node* layer, std::string owner);

    /// A sprite of frame `frameName` (an empty sprite when it is missing), not yet added.
    engine::Sprite* makeFrame(const std::string& frameName);
    /// A sprite of frame `frameName` at `at`, added at `z` with `tag`.
    engine::Sprite* addFrame(const std::string& frameName, const engine::Vec2& at, int z,
                             int tag = engine::Node::INVALID_TAG);
    /// A sprite of the image file `file` at `at`, added at `z`.
    engine::Sprite* addFile(const std::string& file, const engine::Vec2& at, int z);

    /// The sprite with `tag` among the layer's children; null (logged once for `step`) when there is none.
    engine::Sprite* child(int tag, const char* step);
    /// Gives `sprite` the frame `frameName`; a missing frame leaves the picture as it was.
    void show(engine::Sprite* sprite, const std::string& frameName);
    /// Removes the child with `tag`; logged once for `step` when there is none.
    void remove(int tag, const char* step);

    /// The frames `frameNames` one after another, `delay` seconds each, without end; null when none of the
    /// frames exists (logged once for `what`). Frames that are missing are left out.
    engine::Action* animateForever(const std::vector<std::string>& frameNames, float delay, const std::string& what);
    /// Runs `action` on `sprite` when both exist.
    static void run(engine::Sprite* sprite, engine::Action* action);

    /// Calls `step` once, `delay` seconds after the running step was due (from the set-up: after the set-up),
    /// through a one-shot timer on the layer.
    void after(float delay, const char* name, std::function<void()> step);

    /// The praise step: picks a praise from `names` with one random draw, grows its picture at the top centre
    /// and speaks it (after stopping the effects and the music when `silenceFirst`), then after 1.5 s calls
    /// `leave`. Returns the praise chosen.
    std::string playPraises(const std::vector<std::string>& names, bool silenceFirst, std::function<void()> leave);

    /// The visible window in design units, as the layer read it at its set-up.
    const engine::Size& winSize() const { return winSize_; }
    void setWinSize(const engine::Size& size) { winSize_ = size; }

private:
    engine::SpriteFrame* frame(const std::string& name);
    bool firstReport(const std::string& what);

    engine::Node* layer_;
    std::string owner_;
    engine::Size winSize_;
    std::set<std::string> reported_;
    unsigned timers_ = 0;
    double lag_ = 0.0; // how late the running step is, in seconds
};

/// `pattern` with its "%s" replaced by `key` and its "%d" (if any) by `number` in decimal.
std::string celebrationFrameName(const std::string& pattern, const std::string& key, int number = 0);

// Ownership: keeps a plain pointer to its layer, which owns the stage as a member; every sprite is a child of the
// layer and every timer belongs to it, so all end with the layer.
