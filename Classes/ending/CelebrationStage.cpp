/*
 * Builds frame names and puts sprites on a layer, then finds, changes, animates and removes them
 * by tag. Most helpers pass a sprite or null along, so a step with a missing picture falls through
 * without checks of its own. Frame lookups go through frame() and tag lookups through child(),
 * which share one set of already reported problems. The window size is read once by readWindow,
 * which has to run before addBackground or cross uses it.
 */
#include "ending/CelebrationStage.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

// Replaces the first "%s", then the first "%02d", or failing that the first "%d". For example
// "a_%s_%02d.png" with key "end1" and number 7 gives "a_end1_07.png", while 12 stays "12".
std::string celebrationFrameName(const std::string& pattern, const std::string& key, int number) {
    std::string name = pattern;
    const auto s = name.find("%s");
    if (s != std::string::npos) {
        name.replace(s, 2, key);
    }
    const std::string digits = std::to_string(number);
    const auto padded = name.find("%02d");
    if (padded != std::string::npos) {
        name.replace(padded, 4, digits.size() < 2 ? "0" + digits : digits);
    } else {
        const auto d = name.find("%d");
        if (d != std::string::npos) {
            name.replace(d, 2, digits);
        }
    }
    return name;
}

// Both ends are included; a last below first gives an empty list.
std::vector<std::string> celebrationFrames(const std::string& pattern, const std::string& key, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i <= last; ++i) {
        names.push_back(celebrationFrameName(pattern, key, i));
    }
    return names;
}

CelebrationStage::CelebrationStage(Node* layer, std::string owner) : layer_(layer), owner_(std::move(owner)) {}

const Size& CelebrationStage::readWindow() {
    winSize_ = Director::getInstance()->getVisibleSize();
    return winSize_;
}

// True only the first time a text is seen. The callers' prefixes "frame ", "tag " and "animation "
// keep the kinds of report apart in the one set.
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

// The sprite is returned even without its frame, so callers can still place it, move it and give
// it a later frame.
Sprite* CelebrationStage::makeFrame(const std::string& frameName) {
    Sprite* sprite = Sprite::create();
    if (sprite) {
        if (SpriteFrame* f = frame(frameName)) {
            sprite->setSpriteFrame(f);
        }
    }
    return sprite;
}

Sprite* CelebrationStage::makeFile(const std::string& file) {
    return Sprite::create(file);
}

// Passes null through, which lets addFrame and addFile chain onto a maker that failed.
Sprite* CelebrationStage::place(Sprite* sprite, const Vec2& at, int z, int tag) {
    if (sprite) {
        sprite->setPosition(at);
        layer_->addChild(sprite, z, tag);
    }
    return sprite;
}

Sprite* CelebrationStage::addFrame(const std::string& frameName, const Vec2& at, int z, int tag) {
    return place(makeFrame(frameName), at, z, tag);
}

Sprite* CelebrationStage::addFile(const std::string& file, const Vec2& at, int z) {
    return place(makeFile(file), at, z);
}

Sprite* CelebrationStage::addBackground(const std::string& file) {
    return addFile(file, Vec2(winSize_.width / 2, winSize_.height / 2), -1);
}

Sprite* CelebrationStage::child(int tag, const char* step) {
    // A child that has the tag but is not a Sprite counts as missing.
    if (auto* sprite = dynamic_cast<Sprite*>(layer_->getChildByTag(tag))) {
        return sprite;
    }
    // The step is part of the key, so the same missing tag is reported again when another step
    // asks for it.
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

void CelebrationStage::show(int tag, const std::string& frameName, const char* step) {
    // A tag that is not found arrives as null, which the sprite overload ignores.
    show(child(tag, step), frameName);
}

void CelebrationStage::pose(int tag, const std::string& frameName, const Vec2& at, const char* step) {
    if (Sprite* sprite = child(tag, step)) {
        // The sprite moves to its new place even when the frame is missing.
        show(sprite, frameName);
        sprite->setPosition(at);
    }
}

void CelebrationStage::remove(std::initializer_list<int> tags, const char* step) {
    for (int tag : tags) {
        if (Node* node = child(tag, step)) {
            // The true asks for cleanup, which also ends the actions still running on the removed
            // sprite.
            layer_->removeChild(node, true);
        }
    }
}

// Missing frames shorten the cycle instead of leaving a gap: four names at 0.1 s with one missing
// loop in 0.3 s, not 0.4 s.
Action* CelebrationStage::animateForever(const FrameLoop& loop) {
    std::vector<SpriteFrame*> frames;
    for (const std::string& name : loop.frames) {
        if (SpriteFrame* f = frame(name)) {
            frames.push_back(f);
        }
    }
    if (frames.empty()) {
        if (firstReport(std::string("animation ") + loop.what)) {
            log("%s: none of the %zu frames of %s exists; it is not animated", owner_.c_str(), loop.frames.size(),
                loop.what);
        }
        return nullptr;
    }
    Animate* animate = Animate::create(Animation::create(frames, loop.delay));
    return animate ? RepeatForever::create(animate) : nullptr;
}

void CelebrationStage::animate(Sprite* sprite, const FrameLoop& loop) {
    if (sprite) {
        run(sprite, animateForever(loop));
    }
}

void CelebrationStage::run(Sprite* sprite, Action* action) {
    if (sprite && action) {
        sprite->runAction(action);
    }
}

void CelebrationStage::travel(Sprite* sprite, const FrameLoop& loop, const Vec2& to, float seconds, bool mirrored) {
    if (!sprite) {
        return;
    }
    // The frame loop, the flip and the move are separate actions on one sprite, so they run side
    // by side; the loop goes on after the move has ended.
    animate(sprite, loop);
    if (mirrored) {
        sprite->runAction(FlipX::create(true));
    }
    sprite->runAction(MoveTo::create(seconds, to));
}

Sprite* CelebrationStage::cross(const Crossing& crossing) {
    Sprite* sprite = makeFrame(crossing.first);
    if (!sprite) {
        return nullptr;
    }
    // Half the sprite's width beyond each edge hides it at both ends. In a window 1000 wide, a
    // sprite 200 wide goes from -100 to 1100, or back when leftToRight is false.
    const float w = sprite->getBoundingBox().size.width;
    const float left = -w / 2;
    const float right = winSize_.width + w / 2;
    place(sprite, Vec2(crossing.leftToRight ? left : right, crossing.fromHeight * winSize_.height), crossing.z);
    travel(sprite, crossing.loop, Vec2(crossing.leftToRight ? right : left, crossing.toHeight * winSize_.height),
           crossing.seconds, crossing.mirrored);
    return sprite;
}
