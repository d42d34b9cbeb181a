/*
 * Draws a dark panel with a line of key hints and switches its visibility from two listeners of
 * its own. A key press shows it and the start of a touch hides it, and neither event is used up.
 * The label is measured first, because the panel's size comes from the text.
 */
#include "menus/KeyHelpStrip.h"

#include "rules/LetterRowLayout.h"

#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/Label.h"
#include "engine/Renderer.h"

#include <algorithm>

KeyHelpStrip* KeyHelpStrip::create(const engine::Size& winSize) {
    return engine::createAutoreleased<KeyHelpStrip>(winSize);
}

bool KeyHelpStrip::init(const engine::Size& winSize) {
    if (!Node::init()) {
        return false;
    }
    // Large enough to read from a sofa, small enough to leave the menu's pictures alone.
    const float fontSize = std::max(12.f, winSize.height * 0.03f);
    label_ = engine::Label::createWithTTF(kText, rules::kLetterFont, fontSize);
    if (!label_) {
        return false;
    }
    label_->setColor(engine::Color3B(255, 255, 255));
    const engine::Size text = label_->getContentSize();
    const float padX = fontSize, padY = fontSize * 0.35f;
    // The anchor is the middle of the bottom edge, so the position below centres the strip just
    // above the screen's bottom, however wide the text is.
    setAnchorPoint(engine::Vec2(0.5f, 0));
    setContentSize(engine::Size(text.width + 2 * padX, text.height + 2 * padY));
    setPosition(winSize.width / 2, winSize.height * 0.015f);
    // Children are placed from the strip's lower left corner, whatever its anchor, so half the
    // size is the centre.
    label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(label_, 1);
    setVisible(false);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](int, engine::Event*) { setVisible(true); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    auto* touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        setVisible(false);
        return false; // the touch is the menu's
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

void KeyHelpStrip::draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) {
    const engine::Size size = getContentSize();
    // The corners go round the rectangle in order and are turned into world coordinates by hand.
    // No texture is passed, so the texture coordinates stay at zero.
    engine::QuadVertex corners[4];
    const engine::Vec2 at[4] = {{0, 0}, {size.width, 0}, {size.width, size.height}, {0, size.height}};
    // Dark and nearly opaque, so that the white words read on any menu picture.
    const engine::Color4B panel(20, 20, 40, static_cast<std::uint8_t>(getDisplayedOpacity() * 0.85f));
    for (int i = 0; i < 4; ++i) {
        corners[i].position = nodeToWorld.apply(at[i]);
        corners[i].color = panel;
        corners[i].texCoord = engine::Vec2(0, 0);
    }
    renderer.drawQuad(nullptr, corners);
}
