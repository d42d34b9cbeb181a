#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Action;
class Sprite;
class SpriteFrame;
} // namespace engine

/// The sprites of a celebration on its layer: placing pictures, finding, posing and removing the named ones (a
/// celebration names its sprites with an enumeration whose values are their tags), frame animations, and sprites
/// that travel across it showing their frames. The scripts name their pictures and sprites exactly; when one is missing
/// the stage logs it once (naming the layer and the step) and the script goes on without it: a missing frame gives an
/// empty sprite that still moves and takes later frames, an animation without frames is not run, a sprite not found is
/// skipped.
class CelebrationStage {
public:
    /// A stage on `layer`, logging as `owner` (the layer's class name).
    CelebrationStage(engine::Node* layer, std::string owner);

    /// Reads the visible window in design units (once, at the set-up) and returns it.
    const engine::Size& readWindow();
    /// The visible window as `readWindow` read it.
    const engine::Size& winSize() const { return winSize_; }

    /// A sprite of frame `frameName` (an empty sprite when it is missing), not yet added.
    engine::Sprite* makeFrame(const std::string& frameName);
    /// A sprite of the image file `file`, not yet added.
    engine::Sprite* makeFile(const std::string& file);
    /// Puts `sprite` (when there is one) at `at` and adds it at `z` with `tag`; returns it.
    engine::Sprite* place(engine::Sprite* sprite, const engine::Vec2& at, int z, int tag = engine::Node::INVALID_TAG);
    /// A sprite of frame `frameName` at `at`, added at `z` with `tag`.
    engine::Sprite* addFrame(const std::string& frameName, const engine::Vec2& at, int z,
                             int tag = engine::Node::INVALID_TAG);
    /// A sprite of the image file `file` at `at`, added at `z`.
    engine::Sprite* addFile(const std::string& file, const engine::Vec2& at, int z);
    /// The image file `file` centred on the window, under everything else (z -1).
    engine::Sprite* addBackground(const std::string& file);

    /// The sprite with `tag` among the layer's children; null (logged once for `step`) when there is none.
    engine::Sprite* child(int tag, const char* step);
    /// Gives `sprite` the frame `frameName`; a missing frame leaves the picture as it was.
    void show(engine::Sprite* sprite, const std::string& frameName);
    /// Gives the sprite with `tag` the frame `frameName`.
    void show(int tag, const std::string& frameName, const char* step);
    /// Gives the sprite with `tag` the frame `frameName` and puts it at `at`.
    void pose(int tag, const std::string& frameName, const engine::Vec2& at, const char* step);
    /// Removes the sprites with `tags`, in this order; each one missing is logged once for `step`.
    void remove(std::initializer_list<int> tags, const char* step);

    /// Frames shown one after another, `delay` seconds each, over and over.
    struct FrameLoop {
        std::vector<std::string> frames;
        float delay;
        const char* what; ///< what shows them, for the log
    };
    /// The action of `loop`; null when none of its frames exists (logged once). Frames that are missing are left
    /// out.
    engine::Action* animateForever(const FrameLoop& loop);
    /// Runs `loop` on `sprite` when there is one.
    void animate(engine::Sprite* sprite, const FrameLoop& loop);
    /// Runs `action` on `sprite` when both exist.
    static void run(engine::Sprite* sprite, engine::Action* action);

    /// Sets `sprite` (when there is one) going: it shows `loop` and moves in a straight line to `to` in `seconds`,
    /// turned to face the other way (a flip-x action) as it sets off when `mirrored`.
    void travel(engine::Sprite* sprite, const FrameLoop& loop, const engine::Vec2& to, float seconds,
                bool mirrored = false);

    /// A sprite that crosses the window from just beyond one side edge to just beyond the other.
    struct Crossing {
        std::string first; ///< the frame it starts on
        FrameLoop loop;    ///< the frames it then shows
        bool leftToRight;
        float fromHeight; ///< its height at the start, as a share of the window's
        float toHeight;   ///< its height at the end, as a share of the window's
        float seconds;    ///< how long the crossing takes
        int z;
        bool mirrored; ///< turned to face the other way as it sets off
    };
    /// Starts `crossing`; returns its sprite.
    engine::Sprite* cross(const Crossing& crossing);

private:
    engine::SpriteFrame* frame(const std::string& name);
    bool firstReport(const std::string& what);

    engine::Node* layer_;
    std::string owner_;
    engine::Size winSize_;
    std::set<std::string> reported_;
};

/// `pattern` with its "%s" replaced by `key` and its "%d" or "%02d" (if any) by `number` in decimal (at least two
/// digits for "%02d").
std::string celebrationFrameName(const std::string& pattern, const std::string& key, int number = 0);
/// The frame names of `pattern` with `key` for the numbers `first` to `last`, in this order.
std::vector<std::string> celebrationFrames(const std::string& pattern, const std::string& key, int first, int last);

// Ownership: keeps a plain pointer to its layer, which holds the stage as a member; every sprite is a child of the
// layer, so all end with it.
