#pragma once

// The end scene of one edition on a chosen screen profile, with picture-less frames under the names a test
// registers, and a record of when each frame was on screen: every frame, after the step, each sprite of the
// celebration layer is looked at and the names of the frames shown are noted with the time.

#include "MenuFixture.h"

#include "ending/EndGameLayer.h"
#include "ending/EndGameScene.h"
#include "rules/Editions.h"

#include "engine/Sprite.h"
#include "engine/View.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// When a frame is on screen: from the time it is put up to the time it is taken away (-1: still up at the end).
struct Span {
    double from;
    double to;
};

/// A step of a celebration script, seen through the spans of one frame.
struct StepCase {
    const char* frame;
    std::vector<Span> spans;
};

class CelebrationFixture : public MenuFixture {
protected:
    /// Each frame of the cases was on screen exactly over its spans, within a frame.
    void expectSteps(const std::vector<StepCase>& cases) const {
        for (const StepCase& c : cases) {
            SCOPED_TRACE(c.frame);
            const auto seen = spans(c.frame);
            ASSERT_EQ(seen.size(), c.spans.size());
            for (std::size_t i = 0; i < seen.size(); ++i) {
                EXPECT_NEAR(seen[i].first, c.spans[i].from, kSlack) << "span " << i;
                const double to = c.spans[i].to < 0 ? now() : c.spans[i].to - 1.0 / 60;
                EXPECT_NEAR(seen[i].second, to, kSlack) << "span " << i;
            }
        }
    }

    /// One frame and a little: how far a step may land from the time a script gives it.
    static constexpr double kSlack = 1.5 / 60;

    /// The five screen profiles of the game, in their order.
    static const std::vector<engine::Size>& profileSizes() {
        static const std::vector<engine::Size> sizes = {{960, 640}, {1024, 768}, {1136, 640}, {1280, 720}, {1280, 800}};
        return sizes;
    }

    void SetUp() override {
        MenuFixture::SetUp();
        fillGameState(4, {1.0, 1.0, 1.0, 1.0});
        for (const std::string& praise : EndGameLayer::praiseList()) {
            addFrames({praise + ".png"}, 300, 100);
        }
        useProfile(0);
    }

    void TearDown() override {
        if (layer_) {
            layer_->release();
            layer_ = nullptr;
        }
        MenuFixture::TearDown();
    }

    /// A screen of profile `index` (its size as the window and as the design size). `extra` sizes are added to
    /// the profile file after the five, so that a window of one of them selects an index past the tables.
    void useProfile(int index, const std::vector<engine::Size>& extra = {}) {
        std::vector<engine::Size> sizes = profileSizes();
        sizes.insert(sizes.end(), extra.begin(), extra.end());
        std::string text = "{\"screens\": [";
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            text += (i ? ", " : "") + std::string("{\"width\": ") + std::to_string(int(sizes[i].width)) +
                    ", \"height\": " + std::to_string(int(sizes[i].height)) + ", \"profile\": \"p" + std::to_string(i) +
                    "\"}";
        }
        h.writeFile("assets/gamedata1.json", text + "]}");
        const engine::Size size = sizes[static_cast<std::size_t>(index)];
        h.view()->setFrameSize(size);
        h.view()->setDesignResolutionSize(size.width, size.height, engine::ResolutionPolicy::ExactFit);
    }

    /// Frames of `width` x `height` under every name of `names`, noted for the record.
    void addFrames(const std::vector<std::string>& names, float width, float height) {
        for (const std::string& name : names) {
            addFrame(name, width, height);
            known_[name] = true;
        }
    }

    /// `pattern` with its "%s" replaced by each key in turn.
    static std::vector<std::string> forKeys(const std::string& pattern,
                                            const std::vector<std::string>& keys = {"end1", "end2", "end3", "end4"}) {
        std::vector<std::string> names;
        for (const std::string& key : keys) {
            std::string name = pattern;
            name.replace(name.find("%s"), 2, key);
            names.push_back(name);
        }
        return names;
    }

    /// Shows a new end scene for `edition` and returns its celebration layer (kept alive until the test ends).
    template <class Layer> Layer* celebrate(int edition) {
        host->setEdition(edition);
        EndGameScene* scene = EndGameScene::create();
        show(scene);
        start_ = h.director()->getTotalTime();
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<Layer*>(child)) {
                layer_ = layer;
                layer_->retain();
                look();
                return layer;
            }
        }
        ADD_FAILURE() << "the end scene holds no layer of the expected class";
        return nullptr;
    }

    /// Seconds since the scene was shown.
    double now() const { return h.director()->getTotalTime() - start_; }

    /// Steps until `seconds` after the scene was shown, noting what is on screen after every frame.
    void runUntil(double seconds) {
        while (now() + 0.5 / 60 < seconds) {
            h.step();
            look();
        }
    }

    /// The spans of time during which a sprite of the layer showed `frame`, as [first seen, last seen].
    std::vector<std::pair<double, double>> spans(const std::string& frame) const {
        auto it = spans_.find(frame);
        return it == spans_.end() ? std::vector<std::pair<double, double>>() : it->second;
    }

    /// When `frame` was first seen on screen; negative when never.
    double firstSeen(const std::string& frame) const {
        const auto s = spans(frame);
        return s.empty() ? -1.0 : s.front().first;
    }

    /// The sprites of the layer showing `frame` now, in drawing order.
    std::vector<engine::Sprite*> showing(const std::string& frame) const {
        std::vector<engine::Sprite*> found;
        engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        if (!layer_ || !f) {
            return found;
        }
        for (engine::Node* child : layer_->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->isFrameDisplayed(f)) {
                found.push_back(sprite);
            }
        }
        return found;
    }

    /// The one sprite showing `frame` now; null (and a failure) when there is not exactly one.
    engine::Sprite* only(const std::string& frame) const {
        const auto found = showing(frame);
        EXPECT_EQ(found.size(), 1u) << "sprites showing " << frame << " at " << now() << " s";
        return found.size() == 1 ? found.front() : nullptr;
    }

    /// The child of the layer with `tag`, as a sprite.
    engine::Sprite* tagged(int tag) const {
        return layer_ ? dynamic_cast<engine::Sprite*>(layer_->getChildByTag(tag)) : nullptr;
    }

    /// Engine time (from the scene's start) at which the music `name` was started; negative when it was not.
    double musicStart(const std::string& name, bool* loop = nullptr) const {
        for (const auto& call : audio->callsOf(engine::RecordingAudioEngine::Op::PlayMusic)) {
            if (call.name == name) {
                if (loop) {
                    *loop = call.loop;
                }
                return call.time - start_;
            }
        }
        return -1.0;
    }

    /// Times (from the scene's start) of the audio calls `op`, named `name` when it is not empty.
    std::vector<double> callTimes(engine::RecordingAudioEngine::Op op, const std::string& name = "") const {
        std::vector<double> times;
        for (const auto& call : audio->callsOf(op)) {
            if (name.empty() || call.name == name) {
                times.push_back(call.time - start_);
            }
        }
        return times;
    }

    /// The time the fade out of the end scene was asked for; negative while it has not been.
    double leftAt() const { return leftAt_; }

    engine::Layer* layer_ = nullptr;
    double start_ = 0.0;

private:
    void look() {
        if (leftAt_ < 0 && currentFade()) {
            leftAt_ = now();
        }
        if (!layer_) {
            return;
        }
        const double t = now();
        if (names_.size() != known_.size()) {
            names_.clear();
            for (const auto& entry : known_) {
                names_[engine::SpriteFrameCache::getInstance()->findSpriteFrame(entry.first)] = entry.first;
            }
        }
        std::map<std::string, bool> seen;
        for (engine::Node* child : layer_->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            auto name = sprite ? names_.find(sprite->getSpriteFrame()) : names_.end();
            if (name != names_.end()) {
                seen[name->second] = true;
            }
        }
        for (const auto& entry : seen) {
            auto& list = spans_[entry.first];
            if (!list.empty() && t - list.back().second < 1.5 / 60) {
                list.back().second = t;
            } else {
                list.emplace_back(t, t);
            }
        }
    }

    std::map<std::string, bool> known_;
    std::map<engine::SpriteFrame*, std::string> names_;
    std::map<std::string, std::vector<std::pair<double, double>>> spans_;
    double leftAt_ = -1.0;
};
