/*
 * Puts pictures, animations and timed steps on a layer for scripts that refer to them by frame
 * name and tag. Frame and tag lookups go through frame() and child(), which return null for what
 * is missing and use reported_ to log it once; show() and run() accept such a null. A step run by
 * after() can schedule the next one, and lag_ carries its lateness along the chain. setWinSize()
 * has to come before playPraises(), which places its picture from the stored size.
 */
#include "ending/CelebrationStage.h"

#include "sound/SoundController.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

using namespace engine;

// Replaces the first "%s" and then the first "%d". For example "flyDino_%s_0%d.png" with key
// "end1" and number 7 gives "flyDino_end1_07.png"; a pattern without "%d" ignores the number.
std::string celebrationFrameName(const std::string& pattern, const std::string& key, int number) {
    std::string name = pattern;
    const auto s = name.find("%s");
    if (s != std::string::npos) {
        name.replace(s, 2, key);
    }
    const auto d = name.find("%d");
    if (d != std::string::npos) {
        name.replace(d, 2, std::to_string(number));
    }
    return name;
}

CelebrationStage::CelebrationStage(Node* layer, std::string owner) : layer_(layer), owner_(std::move(owner)) {}

// True only the first time a text is given, because insert reports whether the set grew. Callers
// start their texts with "frame", "tag" or "animation", so one kind of report cannot mask another.
bool CelebrationStage::firstReport(const std::string& what) {
    return reported_.insert(what).second;
}

SpriteFrame* CelebrationStage::frame(const std::string& name) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (SpriteFrame* found = cache->findSpriteFrame(name)) {
        return found;
    }
    // Asked through the cache once, so that its log line and the audit's observer see the name; later asks for
    // the same name stay quiet.
    if (firstReport("frame " + name)) {
        cache->getSpriteFrameByName(name);
    }
    return nullptr;
}

Sprite* CelebrationStage::makeFrame(const std::string& frameName) {
    Sprite* sprite = Sprite::create();
    if (sprite) {
        if (SpriteFrame* f = frame(frameName)) {
            sprite->setSpriteFrame(f);
        }
    }
    return sprite;
}

Sprite* CelebrationStage::addFrame(const std::string& frameName, const Vec2& at, int z, int tag) {
    Sprite* sprite = makeFrame(frameName);
    if (!sprite) {
        return nullptr;
    }
    sprite->setPosition(at);
    layer_->addChild(sprite, z, tag);
    return sprite;
}

Sprite* CelebrationStage::addFile(const std::string& file, const Vec2& at, int z) {
    Sprite* sprite = Sprite::create(file);
    if (!sprite) {
        return nullptr;
    }
    sprite->setPosition(at);
    layer_->addChild(sprite, z);
    return sprite;
}

Sprite* CelebrationStage::child(int tag, const char* step) {
    // A child that has the tag but is not a Sprite fails the cast and counts as absent.
    if (auto* sprite = dynamic_cast<Sprite*>(layer_->getChildByTag(tag))) {
        return sprite;
    }
    if (firstReport("tag " + std::to_string(tag) + " " + step)) {
        log("%s %s: no picture with tag %d; this step skips it", owner_.c_str(), step, tag);
    }
    return nullptr;
}

void CelebrationStage::show(Sprite* sprite, const std::string& frameName) {
    if (!sprite) {
        return;
    }
    if (SpriteFrame* f = frame(frameName)) {
        sprite->setSpriteFrame(f);
    }
}

void CelebrationStage::remove(int tag, const char* step) {
    if (Node* node = child(tag, step)) {
        layer_->removeChild(node, true);
    }
}

Action* CelebrationStage::animateForever(const std::vector<std::string>& frameNames, float delay,
                                         const std::string& what) {
    std::vector<SpriteFrame*> frames;
    // Missing frames shorten the loop instead of leaving a gap: 25 names at 0.07 s take 1.75 s a
    // round, 23 found ones 1.61 s.
    for (const std::string& name : frameNames) {
        if (SpriteFrame* f = frame(name)) {
            frames.push_back(f);
        }
    }
    if (frames.empty()) {
        if (firstReport("animation " + what)) {
            log("%s: none of the %zu frames of %s exists; it is not animated", owner_.c_str(), frameNames.size(),
                what.c_str());
        }
        return nullptr;
    }
    Animate* animate = Animate::create(Animation::create(frames, delay));
    return animate ? RepeatForever::create(animate) : nullptr;
}

void CelebrationStage::run(Sprite* sprite, Action* action) {
    if (sprite && action) {
        sprite->runAction(action);
    }
}

void CelebrationStage::after(float delay, const char* name, std::function<void()> step) {
    // A step is timed from when the step that schedules it was due, not from when that one ran: a timer fires on
    // the first frame at or after its time, and without this every link of a chain would add that frame's wait.
    const double lag = lag_;
    // A step that ran 0.02 s late and asks for 0.4 s waits 0.38 s; if the timer then reports 0.39
    // s, the new lag is 0.02 + 0.39 - 0.4 = 0.01 s. A lag longer than the delay gives a wait of
    // zero, and the rest of it passes on to the next step.
    const float wait = static_cast<float>(std::max(0.0, static_cast<double>(delay) - lag));
    // Each timer has a key of its own: a step scheduled again before it ran must not replace the pending one.
    const std::string key = std::string(name) + "#" + std::to_string(++timers_);
    layer_->scheduleOnce(
        [this, lag, delay, step = std::move(step)](float since) {
            // Uses the lag captured at scheduling, as another step may have changed lag_ since. It
            // is set before step() runs, because step() may call after() again.
            lag_ = lag + static_cast<double>(since) - static_cast<double>(delay);
            step();
        },
        wait, key);
}

std::string CelebrationStage::playPraises(const std::vector<std::string>& names, bool silenceFirst,
                                          std::function<void()> leave) {
    std::string praise;
    // Without names there is no picture and no sound, but the exit below is still scheduled. The
    // check also keeps the modulo from dividing by zero.
    if (!names.empty()) {
        praise = names[platform::random32() % names.size()];
        Sprite* picture = addFrame(praise + ".png", Vec2(winSize_.width / 2, 0.85f * winSize_.height), 21);
        if (picture) {
            // Grows from 0.2 to 0.2 * 4 = 0.8 of the frame's size.
            picture->setScale(0.2f);
            picture->runAction(ScaleBy::create(1.f, 4.f));
        }
    }
    // The stop calls come before the praise starts, so they cannot cut it off.
    if (silenceFirst) {
        SoundController::stopEffects();
        SoundController::stopMusic();
    }
    if (!praise.empty()) {
        SoundController::playPraise(praise + ".mp3");
    }
    after(1.5f, "moveToMainMenu", std::move(leave));
    return praise;
}
