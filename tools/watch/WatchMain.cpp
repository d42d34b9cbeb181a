// lumo-watch: plays one level of one edition on the generated content pack, in a window or offscreen; with
// --intro it plays the intro and its logo animation instead (the expansion content counts as ready at once).
//
//   lumo-watch [--edition 1A] [--level 0] [--speed 2] [--window 1024x768] [--autoplay] [--ending] [--intro]
//              [--frames N] [--stats] [--shot SECONDS:PATH]... [--screenshot PATH]
//   lumo-watch --overlay settings|guide|credits|maker|menu [--accent N] [--music 0|1] [--flip SECONDS]... ...
//              the main menu instead, with that overlay opened at 0.1 s (and the guide flipped at each --flip);
//              menu opens none. Each --key SECONDS:NAME presses and releases that key at that time.
//
// With --ending it opens the level's end-of-level celebration instead of its gameplay. --close SECONDS closes the
// overlay again then. --check-redraw draws offscreen redrawing only what changed over the kept frame and compares
// every drawn frame with a full redraw of the scene; the first that differs is named and the status is 1.
// --software-copies draws offscreen as a window without a GPU draws (plain copies and the presenter's own quads).

#include "GameplayFakeHost.h"

#include "ending/EndGameScene.h"
#include "gameplay/GamePlayLayer.h"
#include "gameplay/GamePlayScene.h"
#include "intro/IntroScene.h"
#include "menus/GuideLayer.h"
#include "menus/MainMenuLayer.h"
#include "menus/MainMenuScene.h"
#include "rules/Editions.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "engine/UserSettings.h"
#include "engine/View.h"
#include "sdl/DesktopLoop.h"
#include "sdl/OffscreenView.h"
#include "sdl/SdlRenderer.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

struct Shot {
    double at = 0;
    std::string path;
    bool taken = false;
};

// A key pressed and released at an engine time (--key).
struct KeyPress {
    double at = 0;
    int code = 0;
    bool done = false;
};

struct Options {
    std::string edition = "1A";
    int level = 0;
    int speed = 2;
    engine::Size window{1024, 768};
    bool autoplay = false;
    bool ending = false;
    bool intro = false;
    std::vector<Shot> shots;
    std::string finalShot;
    long long frames = 0; // --frames, also read by the desktop loop: the final shot is taken in the last one
    int overlay = -1;     // the main menu's icon to open: 0 settings, 1 guide, 2 credits, 3 maker, 4 none; -1 play
    int accent = -100;    // stored before the menu opens, when given
    int music = -1;
    std::vector<double> flips;
    std::string content = LUMO_CONTENT_DIR; // a pack made with scripts/make-pack, or the build's
    std::vector<KeyPress> keys;
    double close = -1;           // --close: when the overlay is closed again
    bool checkRedraw = false;    // --check-redraw
    bool softwareCopies = false; // --software-copies
};

constexpr int kMenuAlone = 4; // --overlay menu: the main menu with nothing opened over it

const char* const kUsage =
    "usage: lumo-watch [--edition 1A|1B|1C|1D] [--level N] [--speed 0|1|2] [--window WxH] [--autoplay] [--ending]\n"
    "                  [--intro] [--frames N] [--stats] [--shot SECONDS:PATH]... [--screenshot PATH]\n"
    "                  [--content DIR]\n"
    "       lumo-watch --overlay settings|guide|credits|maker|menu [--accent N] [--music 0|1] [--flip SECONDS]...\n"
    "                  [--key SECONDS:up|down|left|right|enter|escape]... [--close SECONDS]\n"
    "                  [--edition ...] [--speed N] [--window WxH] [--frames N] [--shot ...] [--screenshot PATH]\n"
    "       any of them with --check-redraw (offscreen: every drawn frame against a full redraw)\n"
    "       and --software-copies (offscreen, drawn as a window without a GPU draws: plain copies, its own quads)\n";

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--edition" && hasValue) {
            o.edition = argv[++i];
        } else if (arg == "--level" && hasValue) {
            o.level = std::atoi(argv[++i]);
        } else if (arg == "--speed" && hasValue) {
            o.speed = std::atoi(argv[++i]);
        } else if (arg == "--window" && hasValue) {
            float w = 0, h = 0;
            if (std::sscanf(argv[++i], "%fx%f", &w, &h) != 2 || w <= 0 || h <= 0) {
                return false;
            }
            o.window = engine::Size(w, h);
        } else if (arg == "--overlay" && hasValue) {
            const std::string name = argv[++i];
            const char* const names[] = {"settings", "guide", "credits", "maker", "menu"};
            for (int k = 0; k <= kMenuAlone; ++k) {
                if (name == names[k]) {
                    o.overlay = k;
                }
            }
            if (o.overlay < 0) {
                return false;
            }
        } else if (arg == "--accent" && hasValue) {
            o.accent = std::atoi(argv[++i]);
        } else if (arg == "--music" && hasValue) {
            o.music = std::atoi(argv[++i]);
        } else if (arg == "--flip" && hasValue) {
            o.flips.push_back(std::atof(argv[++i]));
        } else if (arg == "--key" && hasValue) {
            const std::string value = argv[++i];
            const auto colon = value.find(':');
            const std::string name = colon == std::string::npos ? "" : value.substr(colon + 1);
            const std::pair<const char*, int> codes[] = {
                {"up", engine::KEY_UP_ARROW},       {"down", engine::KEY_DOWN_ARROW}, {"left", engine::KEY_LEFT_ARROW},
                {"right", engine::KEY_RIGHT_ARROW}, {"enter", engine::KEY_ENTER},     {"escape", engine::KEY_ESCAPE}};
            int code = 0;
            for (const auto& [keyName, keyCode] : codes) {
                code = name == keyName ? keyCode : code;
            }
            if (code == 0) {
                return false;
            }
            o.keys.push_back(KeyPress{std::atof(value.substr(0, colon).c_str()), code});
        } else if (arg == "--close" && hasValue) {
            o.close = std::atof(argv[++i]);
        } else if (arg == "--check-redraw") {
            o.checkRedraw = true;
        } else if (arg == "--software-copies") {
            o.softwareCopies = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--ending") {
            o.ending = true;
        } else if (arg == "--intro") {
            o.intro = true;
        } else if (arg == "--shot" && hasValue) {
            const std::string value = argv[++i];
            const auto colon = value.find(':');
            if (colon == std::string::npos) {
                return false;
            }
            o.shots.push_back(Shot{std::atof(value.substr(0, colon).c_str()), value.substr(colon + 1)});
        } else if (arg == "--screenshot" && hasValue) {
            o.finalShot = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            o.frames = std::atoll(argv[++i]); // read by the desktop loop too
        } else if (arg == "--content" && hasValue) {
            o.content = argv[++i];
        } else if (arg == "--stats") {
            // read by the desktop loop
        } else {
            return false;
        }
    }
    return rules::isEdition(rules::editionCodeForName(o.edition));
}

std::string identifierOf(const std::string& edition) {
    return rules::editionIdentifier(rules::editionCodeForName(edition));
}

class WatchApp : public engine::Application {
public:
    explicit WatchApp(Options options) : options_(std::move(options)) {}

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(options_.content + "/assets");
        // The host's answers without the Java host; analytics and the exit confirmation are only logged.
        host_ = std::make_unique<GameplayFakeHost>();
        host_->identifier = identifierOf(options_.edition);
        host_->expansion = options_.content + "/expansion";
        host_->echo = true;

        // A settings file of its own, so watching never changes the player's settings.
        engine::UserSettings* settings = engine::UserSettings::getInstance();
        settings->setFilePath(engine::UserSettings::defaultFilePath("lumo-watch"));
        settings->setIntegerForKey("SPEED", options_.speed);
        if (options_.accent != -100) {
            settings->setIntegerForKey("ACCENT", options_.accent);
        }
        if (options_.music >= 0) {
            settings->setBoolForKey("MUSIC", options_.music != 0);
        }

        const engine::Size design = GameManger::getDesignSize();
        if (design.width > 0 && design.height > 0) {
            director->getView()->setDesignResolutionSize(design.width, design.height,
                                                         engine::ResolutionPolicy::ExactFit);
        }
        watcher_ = engine::RefPtr<engine::Node>(engine::Node::create());
        director->getScheduler()->scheduleUpdate([this](float) { watch(); }, watcher_.get(), false);
        if (options_.intro) {
            // The intro adds the search paths and reads the game data itself once the content is ready; what it
            // shows first is readied as the desktop start readies it before its window.
            GameApp::isExpansionLoaded.store(true);
            GameApp::readyFirstFrames(director->getWinSizeInPixels());
            director->runWithScene(IntroScene::create());
            return true;
        }

        GameManger::readyContent();
        if (options_.level < 0 || options_.level >= static_cast<int>(GameManger::plevels.size())) {
            engine::log("lumo-watch: edition %s has no level %d", options_.edition.c_str(), options_.level);
            return false;
        }
        GameManger::currentLevel = options_.level;
        GameManger::currentIndex = 0;
        GameManger::selectedLevel = "Level " + std::to_string(options_.level + 1);
        GameManger::arrangeRandomIndexes();
        if (options_.overlay >= 0) {
            director->runWithScene(MainMenuScene::create());
        } else if (options_.ending) {
            director->runWithScene(EndGameScene::create());
        } else {
            director->runWithScene(GamePlayScene::create());
        }
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    void finish() {
        finishCheck();
        // Without --frames the loop ends with the view already gone; the shot then says so.
        if (!options_.finalShot.empty() && !finalTaken_) {
            save(options_.finalShot);
        }
    }

    /// Whether every drawn frame matched a full redraw (always, without --check-redraw).
    bool redrawsMatched() const { return mismatches_ == 0; }

    void finishCheck() {
        if (options_.checkRedraw) {
            std::printf("lumo-watch: %lld drawn frames checked against a full redraw, %lld differ; redrawn %.1f %% "
                        "of the pixels a full redraw draws\n",
                        checked_, mismatches_, checkedPixels_ > 0 ? 100.0 * redrawnPixels_ / checkedPixels_ : 0.0);
        }
    }

private:
    // At the start of a frame nothing has changed since the last one was drawn: the kept frame on the target must
    // be what a full redraw of the scene shows now.
    void checkRedraw() {
        engine::Director* director = engine::Director::getInstance();
        auto* view = dynamic_cast<engine::OffscreenView*>(director->getView());
        if (!view || !director->wasLastFrameDrawn() || !director->getRunningScene()) {
            return;
        }
        if (!reference_) {
            reference_ = engine::RefPtr<engine::OffscreenView>(engine::OffscreenView::create(view->getFrameSize()));
            if (reference_) {
                reference_->getRenderer()->setPlainCopies(options_.softwareCopies);
            }
        }
        reference_->setDesignResolutionSize(view->getDesignResolutionSize().width,
                                            view->getDesignResolutionSize().height, engine::ResolutionPolicy::ExactFit);
        reference_->drawNode(director->getRunningScene());
        SDL_Surface* shown = view->getSurface();
        SDL_Surface* full = reference_->getSurface();
        ++checked_;
        checkedPixels_ += static_cast<double>(shown->w) * shown->h;
        for (const engine::Rect& r : view->getRenderer()->getRedrawnLastFrame()) {
            redrawnPixels_ += static_cast<double>(r.size.width) * r.size.height;
        }
        for (int y = 0; y < shown->h && y < full->h; ++y) {
            const auto* a = static_cast<const std::uint8_t*>(shown->pixels) + y * shown->pitch;
            const auto* b = static_cast<const std::uint8_t*>(full->pixels) + y * full->pitch;
            if (std::memcmp(a, b, static_cast<std::size_t>(shown->w) * 4) != 0) {
                if (++mismatches_ <= 3) {
                    std::printf("lumo-watch: the frame drawn before %.3f s differs from a full redraw in row %d\n",
                                director->getTotalTime(), y);
                }
                return;
            }
        }
    }

    void watch() {
        engine::Director* director = engine::Director::getInstance();
        const double now = director->getTotalTime();
        if (options_.checkRedraw) {
            checkRedraw();
        }
        if (++framesRun_ == options_.frames && !options_.finalShot.empty()) {
            finalTaken_ = save(options_.finalShot) || true; // while the view is still there
        }
        for (Shot& shot : options_.shots) {
            if (!shot.taken && now >= shot.at) {
                shot.taken = save(shot.path) || true;
            }
        }
        for (KeyPress& key : options_.keys) {
            if (!key.done && now >= key.at) {
                key.done = true;
                director->getEventDispatcher()->dispatchKeyPressed(key.code);
                director->getEventDispatcher()->dispatchKeyReleased(key.code);
            }
        }
        if (options_.overlay >= 0) {
            watchMenu(now);
            return;
        }
        if (!options_.autoplay) {
            return;
        }
        GamePlayLayer* layer = currentLayer();
        if (layer && layer->optionsShown && layer->answerMenu && layer->answerMenu->isEnabled()) {
            if (answerDue_ < 0) {
                answerDue_ = now + 1.5;
            } else if (now >= answerDue_) {
                layer->mainCallback(layer->correctOption);
                answerDue_ = -1;
            }
        }
    }

    void watchMenu(double now) {
        MainMenuLayer* menu = sceneLayer<MainMenuLayer>();
        if (!menu) {
            return;
        }
        if (!overlayOpened_ && now >= 0.1 && options_.overlay != kMenuAlone) {
            overlayOpened_ = true;
            menu->secondMenuCallback(options_.overlay);
        }
        if (overlayOpened_ && !overlayClosed_ && options_.close >= 0 && now >= options_.close &&
            menu->getOpenOverlay()) {
            overlayClosed_ = true;
            menu->backButtonPressed();
            return;
        }
        auto* guide = dynamic_cast<GuideLayer*>(menu->getOpenOverlay());
        for (std::size_t i = flipsDone_; guide && i < options_.flips.size() && now >= options_.flips[i]; ++i) {
            guide->guideMenuCallback(GuideLayer::kFlip);
            flipsDone_ = i + 1;
        }
    }

    template <class T> static T* sceneLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<T*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    static GamePlayLayer* currentLayer() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene) {
            return nullptr;
        }
        for (engine::Node* child : scene->getChildren()) {
            if (auto* layer = dynamic_cast<GamePlayLayer*>(child)) {
                return layer;
            }
        }
        return nullptr;
    }

    static bool save(const std::string& path) {
        auto* view = dynamic_cast<engine::OffscreenView*>(engine::Director::getInstance()->getView());
        if (!view) {
            engine::log("lumo-watch: screenshots need the offscreen view (give a --shot or --screenshot first)");
            return false;
        }
        const bool saved = view->saveFrameToPNG(path);
        std::printf("lumo-watch: %s %s at %.2f s\n", saved ? "saved" : "could not save", path.c_str(),
                    engine::Director::getInstance()->getTotalTime());
        return saved;
    }

    Options options_;
    std::unique_ptr<GameplayFakeHost> host_;
    engine::RefPtr<engine::Node> watcher_; // the target of the per-frame watch; kept until the viewer ends
    double answerDue_ = -1;
    bool overlayOpened_ = false;
    bool overlayClosed_ = false;
    engine::RefPtr<engine::OffscreenView> reference_; // --check-redraw: the full redraw
    long long checked_ = 0, mismatches_ = 0;
    double checkedPixels_ = 0, redrawnPixels_ = 0;
    long long framesRun_ = 0;
    bool finalTaken_ = false;
    std::size_t flipsDone_ = 0;
};

} // namespace

int main(int argc, char** argv) try {
    Options options;
    engine::DesktopLoopOptions loop;
    loop.title = "Lumo Sprint - watching a level";
    if (!parse(argc, argv, options) || !engine::parseDesktopLoopArguments(argc, argv, loop)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    loop.windowSize = options.window;
    if (!options.shots.empty() || !options.finalShot.empty() || options.checkRedraw) {
        engine::OffscreenView* view = engine::OffscreenView::create(options.window);
        if (!view) {
            std::fputs("lumo-watch: no offscreen view\n", stderr);
            return 1;
        }
        view->attachToDirector();
        if (options.checkRedraw) {
            view->getRenderer()->setKeepsFrame(true);
        }
        view->getRenderer()->setPlainCopies(options.softwareCopies);
        // Offscreen there is nobody to watch in real time: fixed steps make every shot land on its frame.
        loop.fixedStep = true;
    }
    WatchApp app(options);
    const int status = engine::runDesktopLoop(app, loop);
    app.finish();
    return status != 0 ? status : app.redrawsMatched() ? 0 : 1;
} catch (const std::bad_alloc&) {
    // Says what ran out instead of aborting.
    std::fprintf(stderr, "lumo-watch: out of memory: a file of the content is too big to be loaded here\n");
    return 1;
}
