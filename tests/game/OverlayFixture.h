#pragma once

// The main-menu fixture with picture-less frames for every overlay: the settings panel, the guide, the
// credits and the maker pages. The faded flags and icons are a little smaller than the full ones, so that a
// picture swap that loses the item's size or centring shows.

#include "MenuFixture.h"

#include "menus/MainMenuLayer.h"
#include "menus/MainMenuScene.h"

#include "engine/EventDispatcher.h"
#include "engine/InputCodes.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/UserSettings.h"

#include <set>

class OverlayFixture : public MenuFixture {
protected:
    static constexpr float kPanelWidth = 760.f;
    static constexpr float kPanelHeight = 540.f;

    void SetUp() override {
        MenuFixture::SetUp();
        addFrame("settingsBackground.png", kPanelWidth, kPanelHeight);
        for (const char* close : {"setteingClose", "guideClose", "creditClose", "closeKIV"}) {
            addFrame(std::string(close) + ".png", 60, 60);
            addFrame(std::string(close) + "Highlited.png", 64, 64);
        }
        for (const char* flag : {"aus", "uk", "usa"}) {
            addFrame(std::string(flag) + "Flag.png", 150, 100);
            addFrame(std::string(flag) + "FlagHover.png", 140, 90);
            addFrame(std::string(flag) + "Text.png", 150, 40);
        }
        addFrame("onButton.png", 46, 46);
        addFrame("offButton.png", 40, 40);
        addFrame("onText.png", 44, 36);
        addFrame("offText.png", 44, 36);
        for (const char* speed : {"slow", "med", "fast"}) {
            addFrame(std::string(speed) + "Icon.png", 110, 110);
            addFrame(std::string(speed) + "IconHover.png", 100, 100);
            addFrame(std::string(speed) + "Text.png", 130, 40);
        }
        addFrame("guideScreen-1.jpg", 1024, 768);
        addFrame("guideScreen-2.jpg", 1024, 768);
        addFrame("downArrow.png", 80, 80);
        addFrame("downArrowHighlited.png", 80, 80);
        addFrame("creditScreen.jpg", 1024, 768);
        addFrame("kivscreen.jpg", 1024, 768);
    }

    /// An empty scene on stage with `layer` in it.
    template <class T> T* showAlone(T* layer) {
        EXPECT_NE(layer, nullptr);
        engine::Scene* scene = h.runEmptyScene();
        scene->addChild(layer);
        h.step();
        return layer;
    }

    void release(int keyCode) {
        h.director()->getEventDispatcher()->dispatchKeyPressed(keyCode);
        h.director()->getEventDispatcher()->dispatchKeyReleased(keyCode);
        h.step();
    }

    void releaseButton(int code) {
        h.director()->getEventDispatcher()->dispatchControllerButtonDown(&pad, code);
        h.director()->getEventDispatcher()->dispatchControllerButtonUp(&pad, code);
        h.step();
    }

    /// A finger down and up on the centre of `node`, without stepping a frame.
    void tapWithoutStep(const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        h.director()->getEventDispatcher()->dispatchTouchBegan(1, at);
        h.director()->getEventDispatcher()->dispatchTouchEnded(1, at);
    }

    void tap(const engine::Node* node) {
        tapWithoutStep(node);
        h.step();
    }

    /// The frame name `item` shows at rest, among `names`; empty when none of them.
    static std::string normalFrameOf(engine::MenuItem* item, const std::vector<std::string>& names) {
        auto* sprite = dynamic_cast<engine::MenuItemSprite*>(item);
        auto* image = sprite ? dynamic_cast<engine::Sprite*>(sprite->getNormalImage()) : nullptr;
        if (!image) {
            return {};
        }
        for (const std::string& name : names) {
            if (image->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->findSpriteFrame(name)) {
                return name;
            }
        }
        return {};
    }

    static std::set<int> highlighted(const std::vector<engine::MenuItem*>& items) {
        std::set<int> tags;
        for (engine::MenuItem* item : items) {
            if (item->isSelected()) {
                tags.insert(item->getTag());
            }
        }
        return tags;
    }

    static engine::UserSettings* settings() { return engine::UserSettings::getInstance(); }

    engine::Controller pad;
};
