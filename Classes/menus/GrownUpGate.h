#pragma once

#include "input/KIVControllerLayer.h"

#include "engine/Geometry.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class Renderer;
class Touch;
} // namespace engine

/// Classroom mode's question for a grown-up: a sum with a two-digit answer, written out, which a child who
/// cannot read yet cannot answer. It stands in front of the running scene; the answer is typed with the digit
/// keys, or picked on an on-screen pad of ten keys with the arrows and Enter (keyboard, remote, controller's
/// D-pad and A) or by touch. A right answer closes it and lets through what was asked; a wrong one asks
/// another sum; Escape, B, or a touch outside the panel closes it and nothing happens.
class GrownUpGate : public KIVControllerLayer {
public:
    static constexpr int kZOrder = 1000;
    static constexpr int kKeyCount = 10; ///< "1" to "9", then "0"
    static constexpr int kKeysPerRow = 5;

    /// Whether the game is in classroom mode (Escape, closing the window and the settings ask first).
    static void setClassroomMode(bool on);
    static bool isClassroomMode();

    /// Outside classroom mode, or while a right answer's `then` runs (which may ask again to do what was let
    /// through): false, and the caller goes on at once. In classroom mode: opens the gate over the running scene
    /// unless one is open, runs `then` once it is answered right, and returns true (the caller does nothing now).
    static bool askFirst(std::function<void()> then);
    /// The gate on screen, or null.
    static GrownUpGate* getOpenGate();

    /// A gate that runs `then` on a right answer (autoreleased); null when the navigation base fails.
    static GrownUpGate* create(std::function<void()> then);
    bool init(std::function<void()> then);
    ~GrownUpGate() override;

    /// Types one digit (0 to 9), as a digit key or a pad key does.
    void typeDigit(int digit);
    /// Closes the gate without letting anything through.
    void close();

    void onKeyReleased(int keyCode, engine::Event* event) override;
    void menuUp() override;
    void menuDown() override;
    void menuLeft() override;
    void menuRight() override;
    void menuSelect() override;
    void menuCancel() override;

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    int getFirst() const { return first_; }
    int getSecond() const { return second_; }
    const std::string& getTyped() const { return typed_; }
    int getHighlightedKey() const { return highlighted_; }
    /// The digit of pad key `key` (0 to 9), and where it is, in design units.
    static int digitOfKey(int key);
    engine::Rect keyRect(int key) const;
    engine::Rect panelRect() const;

private:
    void newQuestion();
    void answered();
    void showState();
    int keyAt(const engine::Vec2& point) const;

    std::function<void()> then_;
    engine::Size winSize_;
    int first_ = 0;
    int second_ = 0;
    std::string typed_;
    int highlighted_ = 0;
    int touchKey_ = -1;         // the pad key the current touch began on; -1: none
    bool touchOutside_ = false; // the current touch began outside the panel
    bool closed_ = false;
    engine::Label* question_ = nullptr;
    engine::Label* answer_ = nullptr;
    engine::Label* hint_ = nullptr;
    engine::Label* keyLabels_[kKeyCount] = {};
};

// Ownership: the labels are children of the gate; the gate is a child of the scene it stands in front of and
// takes itself off when it closes. `then` is kept until it runs or the gate goes.
