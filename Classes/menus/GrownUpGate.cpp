/*
 * Puts a sum in front of the running scene and runs a stored callback once it is answered right.
 * Callers go through askFirst, whose result tells them whether to act now or leave the action to
 * the gate. Digits from the keys, the pad and touches meet in typeDigit, which leads either to
 * another sum or through answered to close. The statics at the top are shared by the whole
 * program: the mode, the one open gate, and the flag that lets a running callback ask again
 * without being stopped.
 */
#include "menus/GrownUpGate.h"

#include "rules/LetterRowLayout.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/VisibleChange.h"

#include <algorithm>
#include <utility>

namespace {

bool classroomMode = false;
bool lettingThrough = false; // a right answer's `then` is running
// Not owned: the scene holds the gate. Set at the end of init and cleared by close or the
// destructor, whichever comes first.
GrownUpGate* openGate = nullptr;

// The engine's codes of the digit keys: the row above the letters, and the keypad.
constexpr int kDigitKey0 = 48;
// Keypad 1 to 9 are 101 to 109, with 0 in front of them at 100, so the 0 needs a case of its own
// in onKeyReleased.
constexpr int kKeypadKey1 = 101;
constexpr int kKeypadKey0 = 100;

const engine::Color4B kBackdrop(10, 16, 40, 215);
const engine::Color4B kPanel(250, 246, 232, 255);
const engine::Color4B kKey(52, 92, 180, 255);
const engine::Color4B kFocusRing(255, 214, 0, 255);
const engine::Color4B kText(30, 30, 60, 255);

} // namespace

void GrownUpGate::setClassroomMode(bool on) {
    classroomMode = on;
}

bool GrownUpGate::isClassroomMode() {
    return classroomMode;
}

GrownUpGate* GrownUpGate::getOpenGate() {
    return openGate;
}

bool GrownUpGate::askFirst(std::function<void()> then) {
    if (!classroomMode || lettingThrough) {
        return false;
    }
    // The gate already up keeps its own callback; this `then` is dropped, not queued.
    if (openGate) {
        return true;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    GrownUpGate* gate = scene ? create(std::move(then)) : nullptr;
    // With no scene, or after a failed create, the result is still true: the action is withheld
    // rather than let through unasked.
    if (!gate) {
        engine::log("GrownUpGate: cannot ask a grown-up now; nothing happens");
        return true;
    }
    scene->addChild(gate, kZOrder);
    return true;
}

GrownUpGate* GrownUpGate::create(std::function<void()> then) {
    return engine::createAutoreleased<GrownUpGate>(std::move(then));
}

bool GrownUpGate::init(std::function<void()> then) {
    if (!KIVControllerLayer::init()) {
        return false;
    }
    then_ = std::move(then);
    winSize_ = engine::Director::getInstance()->getWinSize();

    const engine::Rect panel = panelRect();
    // A twelfth of the panel's height, the step in which the texts are placed and sized. The
    // answer stands 4 units below the top, clear of the pad, which ends less than 7 units above
    // the bottom.
    const float unit = panel.size.height / 12.f;
    const auto label = [this](const std::string& text, float size, const engine::Color4B& colour, float x, float y) {
        engine::Label* l = engine::Label::createWithTTF(text, rules::kLetterFont, size);
        l->setTextColor(colour);
        l->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        l->setPosition(engine::Vec2(x, y));
        addChild(l, 1);
        return l;
    };
    const float midX = panel.getMidX();
    label("For grown-ups", unit * 0.7f, kText, midX, panel.getMaxY() - unit * 1.0f);
    question_ = label("", unit * 1.2f, kText, midX, panel.getMaxY() - unit * 2.4f);
    answer_ = label("", unit * 1.3f, kText, midX, panel.getMaxY() - unit * 4.0f);
    hint_ = label("", unit * 0.5f, kText, midX, panel.getMinY() + unit * 0.7f);
    for (int key = 0; key < kKeyCount; ++key) {
        const engine::Rect r = keyRect(key);
        keyLabels_[key] = label(std::to_string(digitOfKey(key)), r.size.height * 0.6f,
                                engine::Color4B(255, 255, 255, 255), r.getMidX(), r.getMidY());
    }

    // Every touch is the gate's while it stands: nothing behind it can be touched.
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    // The start of the touch is remembered because it counts only if it ends where it began: on
    // the same key, or outside the panel both times. A finger that slides off a key types nothing.
    touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        touchKey_ = keyAt(touch->getLocation());
        touchOutside_ = !panelRect().containsPoint(touch->getLocation());
        return true;
    };
    touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        const int key = keyAt(touch->getLocation());
        const bool outside = !panelRect().containsPoint(touch->getLocation());
        if (key >= 0 && key == touchKey_) {
            highlighted_ = key;
            typeDigit(digitOfKey(key));
        } else if (outside && touchOutside_) {
            close();
        }
        // typeDigit or close may have taken the gate off its parent by now; close defers the
        // release, so these writes still reach a live object.
        touchKey_ = -1;
        touchOutside_ = false;
    };
    touches->onTouchCancelled = [this](engine::Touch*, engine::Event*) {
        touchKey_ = -1;
        touchOutside_ = false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    openGate = this;
    engine::log("GrownUpGate: asking a grown-up");
    newQuestion();
    hint_->setString("Type the answer, or choose the numbers.   Esc, B or a touch outside: back");
    return true;
}

GrownUpGate::~GrownUpGate() {
    // Covers a gate that goes away with its scene, without close; the test leaves another gate's
    // entry alone.
    if (openGate == this) {
        openGate = nullptr;
    }
}

int GrownUpGate::digitOfKey(int key) {
    return key == kKeyCount - 1 ? 0 : key + 1;
}

engine::Rect GrownUpGate::panelRect() const {
    const float w = winSize_.width * 0.72f;
    const float h = winSize_.height * 0.72f;
    return engine::Rect((winSize_.width - w) / 2.f, (winSize_.height - h) / 2.f, w, h);
}

engine::Rect GrownUpGate::keyRect(int key) const {
    const engine::Rect panel = panelRect();
    // A row is 5 keys and 4 quarter-key gaps, 6 key sides wide, so a seventh of the width leaves a
    // margin. A panel of 1008 by 792 gives min(144, 144) = 144, a gap of 36 and a row of 864.
    const float size = std::min(panel.size.width / 7.f, panel.size.height / 5.5f);
    const float gap = size * 0.25f;
    const float rowWidth = kKeysPerRow * size + (kKeysPerRow - 1) * gap;
    const int row = key / kKeysPerRow;
    const int column = key % kKeysPerRow;
    const float x = panel.getMidX() - rowWidth / 2.f + static_cast<float>(column) * (size + gap);
    const float top = panel.getMinY() + panel.size.height * 0.16f + 2.f * size + gap;
    // y grows upwards, so row 0 is the upper one; the lower row rests 16% of the panel's height
    // above its bottom edge, over the hint.
    const float y = top - static_cast<float>(row + 1) * size - static_cast<float>(row) * gap;
    return engine::Rect(x, y, size, size);
}

int GrownUpGate::keyAt(const engine::Vec2& point) const {
    for (int key = 0; key < kKeyCount; ++key) {
        if (keyRect(key).containsPoint(point)) {
            return key;
        }
    }
    return -1;
}

void GrownUpGate::newQuestion() {
    // Two digits of 2 to 9 whose sum has two digits (11 to 18): no single key, and a guess is one in a hundred.
    first_ = 2 + static_cast<int>(engine::platform::random32() % 8u);
    // Keeps the sum at 11 or more: a first number of 2 leaves only 9, 5 leaves 6 to 9, and 9
    // leaves 2 to 9.
    const int lowest = std::max(2, 11 - first_);
    second_ = lowest + static_cast<int>(engine::platform::random32() % static_cast<unsigned>(9 - lowest + 1));
    typed_.clear();
    // For the grown-up's own records and for scripted checks from outside; no child reads the log.
    engine::log("GrownUpGate: the sum is %d + %d", first_, second_);
    showState();
}

void GrownUpGate::showState() {
    question_->setString("What is " + std::to_string(first_) + " + " + std::to_string(second_) + " ?");
    std::string shown;
    for (std::size_t i = 0; i < 2; ++i) {
        shown += i < typed_.size() ? std::string(1, typed_[i]) : std::string("_");
        shown += i == 0 ? " " : "";
    }
    answer_->setString(shown);
    engine::markVisibleChange();
}

void GrownUpGate::typeDigit(int digit) {
    // A closed gate can live on until its deferred release, so late digits are turned away here.
    // The range check keeps typed_ to plain digits, which stoi needs.
    if (closed_ || digit < 0 || digit > 9) {
        return;
    }
    typed_ += static_cast<char>('0' + digit);
    if (typed_.size() < 2) {
        showState();
        return;
    }
    // The second digit is judged at once, with no confirming key. "07" reads as 7 and is simply
    // wrong.
    if (std::stoi(typed_) == first_ + second_) {
        answered();
        return;
    }
    engine::log("GrownUpGate: a wrong answer; another sum");
    hint_->setString("Not that one. Here is another sum.   Esc, B or a touch outside: back");
    newQuestion();
}

void GrownUpGate::answered() {
    engine::log("GrownUpGate: answered right");
    // Moved out before close, which clears then_ and would otherwise log a close without an
    // answer.
    std::function<void()> then = std::move(then_);
    close();
    if (then) {
        // The gate is closed before the callback runs, and the flag makes a nested askFirst return
        // false. So a callback may call the very method that asked, as the main menu's settings
        // icon does.
        lettingThrough = true;
        then();
        lettingThrough = false;
    }
}

void GrownUpGate::close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    if (openGate == this) {
        openGate = nullptr;
    }
    if (then_) {
        engine::log("GrownUpGate: closed without an answer");
    }
    then_ = nullptr;
    engine::markVisibleChange();
    // Its own listener may be what called: it goes once that returns.
    retain();
    removeFromParent(true);
    // Balances the retain above: the gate lives until the autorelease pool is next emptied.
    autorelease();
}

void GrownUpGate::onKeyReleased(int keyCode, engine::Event* event) {
    int digit = -1;
    if (keyCode >= kDigitKey0 && keyCode <= kDigitKey0 + 9) {
        digit = keyCode - kDigitKey0;
    } else if (keyCode >= kKeypadKey1 && keyCode <= kKeypadKey1 + 8) {
        digit = keyCode - kKeypadKey1 + 1;
    } else if (keyCode == kKeypadKey0) {
        digit = 0;
    }
    // Other keys keep their navigation meaning in the base class; a digit is used up here.
    if (digit < 0) {
        KIVControllerLayer::onKeyReleased(keyCode, event);
        return;
    }
    event->stopPropagation();
    typeDigit(digit);
}

void GrownUpGate::menuUp() {
    KIVControllerLayer::menuUp();
    // With two rows of five, up and down are the same move: key 2 goes to 7, and 7 to 12 % 10 = 2.
    highlighted_ = (highlighted_ + kKeysPerRow) % kKeyCount;
    engine::markVisibleChange();
}

void GrownUpGate::menuDown() {
    KIVControllerLayer::menuDown();
    highlighted_ = (highlighted_ + kKeysPerRow) % kKeyCount;
    engine::markVisibleChange();
}

void GrownUpGate::menuLeft() {
    KIVControllerLayer::menuLeft();
    const int row = highlighted_ / kKeysPerRow;
    // Wraps within the row; adding 4 instead of subtracting 1 avoids a negative remainder: key 5
    // gives 5 + (0 + 4) % 5 = 9.
    highlighted_ = row * kKeysPerRow + (highlighted_ % kKeysPerRow + kKeysPerRow - 1) % kKeysPerRow;
    engine::markVisibleChange();
}

void GrownUpGate::menuRight() {
    KIVControllerLayer::menuRight();
    const int row = highlighted_ / kKeysPerRow;
    highlighted_ = row * kKeysPerRow + (highlighted_ % kKeysPerRow + 1) % kKeysPerRow;
    engine::markVisibleChange();
}

void GrownUpGate::menuSelect() {
    KIVControllerLayer::menuSelect();
    typeDigit(digitOfKey(highlighted_));
}

void GrownUpGate::menuCancel() {
    KIVControllerLayer::menuCancel();
    close();
}

void GrownUpGate::draw(engine::Renderer& renderer, const engine::AffineTransform&) {
    // The gate stands at the scene's origin, unscaled: its rectangles are in design units already.
    renderer.fillRect(engine::Rect(0, 0, winSize_.width, winSize_.height), kBackdrop);
    renderer.fillRect(panelRect(), kPanel);
    for (int key = 0; key < kKeyCount; ++key) {
        const engine::Rect r = keyRect(key);
        if (key == highlighted_) {
            // The ring is filled before the key, which then covers all but a border of 8% of its
            // side. That is less than the 25% gap, so the ring stays off the neighbouring keys.
            const float ring = r.size.width * 0.08f;
            renderer.fillRect(engine::Rect(r.origin.x - ring, r.origin.y - ring, r.size.width + 2.f * ring,
                                           r.size.height + 2.f * ring),
                              kFocusRing);
        }
        renderer.fillRect(r, kKey);
    }
}
