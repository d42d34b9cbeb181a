#pragma once

// A headless engine with the recording audio back end, the shared game state filled in by the test, and
// picture-less sprite frames of known sizes under every name the menus and the end scene ask for.

#include "GameTestFixture.h"

#include "gameplay/GamePlayScene.h"
#include "input/KIVControllerLayer.h"
#include "menus/MainMenuLayer.h"
#include "menus/MainMenuScene.h"
#include "sound/SoundController.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/Director.h"
#include "engine/Notifications.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class MenuFixture : public GameTestFixture {
protected:
    /// A fresh main menu on stage (replacing whatever runs), and its layer.
    MainMenuLayer* openMenu() {
        MainMenuScene* scene = MainMenuScene::create();
        EXPECT_NE(scene, nullptr);
        if (!h.director()->getRunningScene()) {
            h.director()->runWithScene(scene);
        } else {
            h.director()->replaceScene(scene);
        }
        h.step();
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<MainMenuLayer*>(child)) {
                return layer;
            }
        }
        ADD_FAILURE() << "the main-menu scene holds no MainMenuLayer";
        return nullptr;
    }

    static constexpr float kButtonWidth = 100.f;
    static constexpr float kButtonHeight = 80.f;

    template <class Record> static std::unique_ptr<Record> record(const std::string& json) {
        rapidjson::Document doc;
        doc.Parse(json.c_str());
        EXPECT_FALSE(doc.HasParseError()) << json;
        return std::make_unique<Record>(doc);
    }

    /// A frame of `width` x `height` with no picture behind it.
    static void addFrame(const std::string& name, float width, float height) {
        engine::SpriteFrame* frame = engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, width, height), false,
                                                                 engine::Vec2(), engine::Size(width, height));
        engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    }

    /// `count` level buttons in a row, each with an empty shadow name unless `shadowHeight` > 0 for button 0;
    /// wiggle durations `durations`; `stars` star points; a main object when `mainObject` is not empty; and
    /// playable levels of `words` words each.
    void fillGameState(int count, const std::vector<double>& durations, int stars = 0,
                       const std::string& mainObject = "", double mainObjectDuration = 1.0, int words = 10,
                       float shadowHeight = 0.f) {
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            const std::string shadow = i == 0 && shadowHeight > 0 ? "shadow0.png" : "";
            GameManger::levels.push_back(
                record<LSLevel>("{\"x\": " + std::to_string(150 + 200 * i) + ", \"y\": 300, \"imagename\": \"level" +
                                n + ".png\", \"shadowname\": \"" + shadow + "\", \"numbername\": \"number" + n +
                                ".png\", \"numberx\": " + std::to_string(150 + 200 * i) + ", \"numbery\": 200}"));
            addFrame("level" + n + ".png", kButtonWidth, kButtonHeight);
            addFrame("level" + n + "-pressed.png", kButtonWidth, kButtonHeight);
            addFrame("number" + n + ".png", 30, 30);
        }
        if (shadowHeight > 0) {
            addFrame("shadow0.png", 120, shadowHeight);
        }
        std::string mainmenu;
        for (double d : durations) {
            mainmenu += (mainmenu.empty() ? "" : ",") + std::string("{\"duration\": ") + std::to_string(d) + "}";
        }
        GameManger::animations =
            record<KIVAnimation>("{\"gameobject\": {\"duration\": " + std::to_string(mainObjectDuration) +
                                 "}, \"mainmenu\": [" + mainmenu + "]}");
        for (int i = 0; i < stars; ++i) {
            GameManger::stars.push_back(engine::Vec2(50.f * static_cast<float>(i + 1), 700.f));
        }
        GameManger::mainObject =
            record<LSMainObject>("{\"imagename\": \"" + mainObject + "\", \"x\": 900, \"y\": 650}");
        if (!mainObject.empty()) {
            addFrame(mainObject, 90, 90);
        }
        GameManger::settingAnchor = engine::Vec2(60, 700);
        GameManger::guideAnchor = engine::Vec2(60, 600);
        GameManger::creditAnchor = engine::Vec2(60, 500);
        GameManger::kivAnchor = engine::Vec2(60, 400);
        for (const char* icon : {"settingicon", "guideicon", "crediticon", "kivicon"}) {
            addFrame(std::string(icon) + ".png", 64, 64);
            addFrame(std::string(icon) + "-pressed.png", 64, 64);
        }
        addFrame("mainmenubackground.jpg", 1024, 768);
        addFrame("star.png", 20, 20);
        for (int level = 0; level < count; ++level) {
            std::string list;
            for (int w = 0; w < words; ++w) {
                list += (w ? "," : "") + std::string("{\"image\": \"w.png\", \"sound\": \"w.mp3\", \"word\": \"at\", "
                                                     "\"components\": [\"a\", \"t\"]}");
            }
            GameManger::plevels.push_back(
                record<KIVLevel>("{\"name\": \"l\", \"cloudname\": \"c\", \"words\": [" + list + "]}"));
        }
        GameManger::gameAnchors = record<KIVGameAnchor>(
            "{\"gameCharacterX\": 500, \"gameCharactery\": 400, \"gameObjectX\": 0, \"gameObjectY\": 0, "
            "\"gameButton1X\": 200, \"gameButton1Y\": 100, \"gameButton2X\": 500, \"gameButton2Y\": 100, "
            "\"gameButton3X\": 800, \"gameButton3Y\": 100}");
        GameManger::fontSizeInstruction = 40;
        GameManger::fontSizeRead = 30;
        GameManger::praises = {"Great.mp3"};
    }

    /// Random draws that give the word order 0, 1, ..., words - 1 when a level is chosen (the order is drawn by
    /// rejection, so a constant source would never finish it).
    void queueWordOrder(int words = 10) {
        for (int i = 0; i < words; ++i) {
            h.queueRandom({static_cast<std::uint32_t>(i)});
        }
    }

    /// Runs `scene` as the first scene and steps one frame so that it is on stage.
    void show(engine::Scene* scene) {
        ASSERT_NE(scene, nullptr);
        h.director()->runWithScene(scene);
        h.step();
    }

    /// The fade under way, or the one asked for and not yet begun; else null.
    engine::TransitionFade* currentFade() const {
        if (auto* running = dynamic_cast<engine::TransitionFade*>(h.director()->getRunningScene())) {
            return running;
        }
        return dynamic_cast<engine::TransitionFade*>(h.director()->getNextScene());
    }

    /// The scene being faded in, when a fade to a scene of class T has been asked for; else null.
    template <class T> T* fadingTo() const {
        engine::TransitionFade* fade = currentFade();
        return fade ? dynamic_cast<T*>(fade->getIncomingScene()) : nullptr;
    }

    /// How an end scene leaves: another pass of the level through a 0.5 s black fade, else the main menu
    /// through a 1.5 s white one.
    static void expectEndSceneExit(engine::TransitionFade* fade, bool anotherPass) {
        ASSERT_NE(fade, nullptr);
        if (anotherPass) {
            EXPECT_NE(dynamic_cast<GamePlayScene*>(fade->getIncomingScene()), nullptr);
            EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
            EXPECT_EQ(fade->getColor(), engine::Color3B::BLACK);
        } else {
            EXPECT_NE(dynamic_cast<MainMenuScene*>(fade->getIncomingScene()), nullptr);
            EXPECT_FLOAT_EQ(fade->getDuration(), 1.5f);
            EXPECT_EQ(fade->getColor(), engine::Color3B::WHITE);
        }
    }

    std::vector<std::string> effectsPlayed() const {
        return audio->namesOf(engine::RecordingAudioEngine::Op::PlayEffect);
    }
};
