// lumo-soak: the real game (every edition, the generated content pack) driven by a monkey: random touches,
// keys, controller buttons and stick values, random answers to the exit confirmation, and the host's natives
// called from other threads, on fixed frames of 1/60 s. Reports events, game time, scene changes, turns,
// restarts and any stall (no scene change and no new turn for a long game time); exits 1 on a stall or when
// the game stops for bad content, so a crash, a sanitizer report or a stall fails the run.

#include "GameTestAccess.h"
#include "GameplayFakeHost.h"

#include "gameplay/GamePlayLayer.h"
#include "host/NativeCallbacks.h"
#include "rules/Editions.h"
#include "startup/GameApp.h"
#include "startup/GameManger.h"

#include "RecordingAudioEngine.h"
#include "engine/Director.h"
#include "engine/EngineThread.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Notifications.h"
#include "engine/Platform.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserSettings.h"
#include "engine/View.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#ifndef LUMO_CONTENT_DIR
// This fallback applies when the build does not define LUMO_CONTENT_DIR. It is a relative path, so
// it resolves against the directory the tool is started from; --content overrides either value.
#define LUMO_CONTENT_DIR "build/content"
#endif

namespace {

// Defaults hold for options not given on the command line. The events and hours targets must both
// be met before a run ends: at about fifteen inputs a second, 20000 events take some 1333 s of
// game time, so with the defaults the full hour decides.
struct Options {
    std::vector<int> editions; ///< Every edition of the table unless one is asked for.
    long long events = 20000;
    double hours = 1.0;
    unsigned seed = 1;
    std::string content = LUMO_CONTENT_DIR;
    double stallMinutes = 30.0;
    double sessionHours = 2.0; ///< A game still running after this long is ended and the next edition starts.
};

// Fills `o` from name and value pairs. False covers both --help and a bad argument, and main
// answers either with the usage text and status 2.
bool parse(int argc, char** argv, Options& o) {
    // The list starts with all editions, so a command line without --edition soaks the whole
    // table.
    for (int code = 0; code < rules::editionCount(); ++code) {
        o.editions.push_back(code);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--help") {
            return false;
        }
        // The value is checked before the name, so a last argument such as "--foo" is reported as
        // needing a value, not as an unknown option.
        if (!value) {
            std::fprintf(stderr, "lumo-soak: %s needs a value\n", arg.c_str());
            return false;
        }
        // Steps over the value, so that the loop's own increment lands on the next option name.
        ++i;
        if (arg == "--edition") {
            const std::string e = value;
            if (e == "all") {
                o.editions.clear();
                for (int code = 0; code < rules::editionCount(); ++code) {
                    o.editions.push_back(code);
                }
            } else if (rules::isEdition(rules::editionCodeForName(e))) {
                // Replaces the whole list, so when --edition is given more than once the last one
                // wins.
                o.editions = {rules::editionCodeForName(e)};
            } else {
                std::fprintf(stderr, "lumo-soak: unknown edition %s\n", value);
                return false;
            }
        } else if (arg == "--events") {
            o.events = std::atoll(value);
        } else if (arg == "--hours") {
            o.hours = std::atof(value);
        } else if (arg == "--seed") {
            o.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (arg == "--content") {
            o.content = value;
        } else if (arg == "--stall-minutes") {
            o.stallMinutes = std::atof(value);
        } else if (arg == "--session-hours") {
            o.sessionHours = std::atof(value);
        } else {
            std::fprintf(stderr, "lumo-soak: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

// Game time advances by this fixed step per loop pass however long the pass takes, so hours of
// play are simulated as fast as the machine can run them.
constexpr double kFrame = 1.0 / 60.0;

// The screen sizes of the profiles and a few others, so that every profile is chosen in turn.
const engine::Size kWindows[] = {{1024, 768}, {960, 640}, {1280, 800}, {2048, 1536}, {1920, 1080}, {800, 480}};

// The order matters: inject() draws its ordinary keys with an index below 5, which leaves out the
// last entry. Escape must stay last, and a new key needs that bound changed too.
const int kKeys[] = {engine::KEY_LEFT_ARROW, engine::KEY_RIGHT_ARROW, engine::KEY_UP_ARROW,
                     engine::KEY_DOWN_ARROW, engine::KEY_ENTER,       engine::KEY_ESCAPE};
// These codes are drawn with equal chance, but inject() drops most draws of 1005, so that button
// goes through about once in 5500 draws.
const int kButtons[] = {1004, 1005, 1010, 1011, 1012, 1013, 159, 160, 161, 162, 163};

// One instance in main gathers the figures of all sessions. A stall or bad content also steers the
// run: main starts no further session once either count is above zero.
struct Totals {
    long long events = 0;
    double gameSeconds = 0.0;
    long long sceneChanges = 0;
    long long turns = 0;
    long long sessions = 0;
    long long gameExits = 0;
    long long hostCalls = 0;
    long long confirmations = 0;
    int stalls = 0;
    int badContent = 0;
    std::map<std::string, long long> scenes; ///< How often each scene class became the running scene.
};

/// One run of the game, from start-up to its own exit (or the session's end).
class Session {
public:
    // Keeps references to the options, the generator and the totals, so the caller's objects must
    // outlive the session. The shared generator carries on from one session to the next, so later
    // sessions do not repeat the first one's draws.
    Session(const Options& o, int edition, std::mt19937& random, Totals& totals, int index)
        : options_(o), edition_(edition), random_(random), totals_(totals), index_(index) {}

    // Plays one session on the calling thread: clears what an earlier session left in the
    // process-wide objects, installs the fakes and observers, launches the game, runs frames until
    // a stop condition holds, then joins the helper threads and takes everything down.
    void run() {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::current().drain();
        engine::NotificationCenter::getInstance()->clear();
        GameMangerTestAccess::resetForTesting();
        GameApp::isExpansionLoaded.store(false);

        engine::setLogSink([this](const std::string& line) { noteLog(line); });
        // The handler returns instead of ending the process, so the current frame runs to its end
        // and the loop sees the flag at its next check. The status is kept to tell a normal exit
        // from a failure.
        engine::platform::setExitHandler([this](int status) {
            exited_ = true;
            status_ = status;
        });
        audio_ = engine::RecordingAudioEngine::install();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(options_.content + "/assets/");
        files->resetSearchPaths();
        host_ = std::make_unique<GameplayFakeHost>();
        host_->setEdition(edition_);
        host_->expansion = random_() % 4 == 0 ? std::string() : options_.content + "/expansion";

        // The session index picks the window, wrapping round the table: index 7 with six sizes
        // gives 7 % 6 = 1, the 960 by 640 window.
        const engine::Size window = kWindows[static_cast<std::size_t>(index_) % (sizeof kWindows / sizeof kWindows[0])];
        engine::Director* director = engine::Director::getInstance();
        director->setView(engine::View::create("soak", window));
        engine::AutoreleasePool::current().drain();
        // A scene change counts as progress and pushes the stall limit back. The scene may be
        // null, which is recorded as "none"; otherwise the name is the compiler's own form of the
        // class name, as typeid gives it.
        director->setSceneChangeObserver([this](engine::Scene* scene) {
            ++totals_.sceneChanges;
            lastProgress_ = now();
            scene_ = scene ? typeid(*scene).name() : "none";
            ++totals_.scenes[scene_];
        });
        engine::engine_thread::begin();

        // The host readies the expansion content from its own thread, a little later.
        std::thread expansion([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(random_() % 20));
            if (random_() % 2) {
                NativeCallbacks::expansionFileLoaded(nullptr, nullptr);
            } else {
                NativeCallbacks::fatApkGoAhead(nullptr, nullptr);
            }
        });
        GameApp app;
        app.initContextAttributes();
        app.applicationDidFinishLaunching();
        // A std::thread that is still joinable when destroyed ends the process, so this join must
        // stay on the way to the frame loop.
        expansion.join();

        // Other host threads call the natives at random moments throughout.
        std::atomic<bool> stop{false};
        std::vector<std::thread> hostThreads;
        for (int t = 0; t < 2; ++t) {
            hostThreads.emplace_back([this, &stop, t] {
                // Each host thread owns a generator, as std::mt19937 must not be shared between
                // threads without a lock. The seed differs by session and thread: seed 1, index 2
                // and thread 1 give 31 + 14 + 1 = 46.
                std::mt19937 own(options_.seed * 31u + static_cast<unsigned>(index_ * 7 + t));
                while (!stop.load()) {
                    // The pause is 200 to 3199 microseconds, which also bounds how long a thread
                    // takes to notice the stop flag after its last call.
                    std::this_thread::sleep_for(std::chrono::microseconds(200 + own() % 3000));
                    switch (own() % 8) {
                    case 0:
                        NativeCallbacks::exitGame(nullptr, nullptr);
                        break;
                    case 1:
                    case 2:
                        NativeCallbacks::resumeGame(nullptr, nullptr);
                        break;
                    case 3:
                        NativeCallbacks::expansionFileLoaded(nullptr, nullptr);
                        break;
                    default:
                        // Four of the eight draws land here and call nothing. The continue goes on
                        // with the while loop, past the counter below, so that hostCalls_ holds
                        // real calls.
                        continue;
                    }
                    ++hostCalls_;
                }
            });
        }

        const double started = now();
        const double sessionEnd = started + options_.sessionHours * 3600.0;
        // The stall clock starts with the frame loop, so the time before it does not count against
        // the limit.
        lastProgress_ = started;
        while (!exited_ && now() < sessionEnd && !done()) {
            // About fifteen inputs a second of game time, a busy child's pace.
            if (random_() % 4 == 0) {
                inject(app);
            }
            answerConfirmations();
            answerRight();
            director->mainLoop(static_cast<float>(kFrame));
            // No outer loop drains the pool here, so this is done once a frame; otherwise
            // autoreleased objects would pile up for the whole session.
            engine::AutoreleasePool::current().drain();
            // The recording engine keeps a list of calls; emptying it now and then bounds the
            // memory used over hours of play.
            if (audio_->calls().size() > 10000) {
                audio_->clear();
            }
            // With the default of 30 minutes this means more than 1800 s of game time, or 108000
            // frames, without a scene change or a turn. The break leads into the normal teardown,
            // and main then sees the stall count and stops.
            if (now() - lastProgress_ > options_.stallMinutes * 60.0) {
                reportStall();
                break;
            }
        }
        // The host threads must end before the teardown below: they hold references to `stop` and
        // to this session, and they call into the game's natives.
        stop.store(true);
        for (std::thread& t : hostThreads) {
            t.join();
        }
        // The dialog's late answers log through this session's sink: they end before the session does.
        while (answering_.load() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        // Must come before the director is destroyed, because now() reads the director's clock and
        // gives 0 without one.
        totals_.gameSeconds += now() - started;
        totals_.hostCalls += hostCalls_.load();
        ++totals_.sessions;
        if (exited_) {
            ++totals_.gameExits;
            // Any non-zero exit status counts as bad content; the log lines printed with it show
            // the actual reason.
            if (status_ != 0) {
                ++totals_.badContent;
                std::fprintf(stderr, "lumo-soak: edition %s stopped with status %d:\n",
                             rules::editionName(edition_).c_str(), status_);
                printRecent();
            }
        }
        // The director goes first, while the fake host, the exit handler and the log sink are
        // still in place, so that whatever the scenes do or log as they go still has somewhere to
        // land. The handler and sink capture this session, so they must be removed before it ends.
        engine::Director::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::current().drain();
        engine::NotificationCenter::getInstance()->clear();
        engine::AudioEngine::setInstance(nullptr);
        host_.reset();
        engine::platform::setExitHandler(nullptr);
        engine::setLogSink(nullptr);
    }

    // The same two targets as in main's loop, checked here so that a session stops in mid-play
    // once both are met. The totals receive a session's time only at its end, so the running clock
    // is added to them.
    bool done() const {
        return totals_.events >= options_.events &&
               totals_.gameSeconds + (now() - lastStart()) >= options_.hours * 3600.0;
    }

private:
    double now() const {
        const engine::Director* d = engine::Director::peekInstance();
        return d ? d->getTotalTime() : 0.0;
    }
    double lastStart() const { return 0.0; }

    // Receives log lines as the sink, possibly from a helper thread, so the mutex guards the line
    // buffer. A turn is recognised by its log text alone: if that message were reworded, turns
    // would stay at zero and only scene changes would hold off a stall report.
    void noteLog(const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        if (line.find("GamePlayLayer presentWordSequence") != std::string::npos) {
            ++totals_.turns;
            lastProgress_ = now();
        }
        recent_.push_back(line);
        // Keeps the last 40 lines, enough to show what led up to a failure without growing over a
        // long run.
        if (recent_.size() > 40) {
            recent_.pop_front();
        }
    }

    // Writes straight to stderr while holding the lock. A message that came back to noteLog on
    // this thread would try to take the same mutex again, which std::mutex does not allow.
    void printRecent() {
        std::lock_guard<std::mutex> lock(logMutex_);
        for (const std::string& line : recent_) {
            std::fprintf(stderr, "    %s\n", line.c_str());
        }
    }

    void reportStall() {
        ++totals_.stalls;
        std::fprintf(stderr,
                     "lumo-soak: STALL in edition %s: no scene change or turn for %.0f game minutes (scene %s)\n",
                     rules::editionName(edition_).c_str(), options_.stallMinutes, scene_.c_str());
        printRecent();
    }

    /// Now and then the monkey knows the answer: it touches the right button, so that passes end.
    void answerRight() {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        // Passes about one frame in twenty, or three tries a second of game time, so wrong and
        // random answers still get their share.
        if (!running || random_() % 20 != 0) {
            return;
        }
        for (engine::Node* child : running->getChildren()) {
            auto* layer = dynamic_cast<GamePlayLayer*>(child);
            // Touches are sent only while the options are shown and the menu is enabled; at other
            // moments the layer is passed over and no event is counted.
            if (!layer || !layer->optionsShown || !layer->answerMenu || !layer->answerMenu->isEnabled()) {
                continue;
            }
            engine::MenuItem* right = layer->answerItems[static_cast<std::size_t>(layer->correctOption)];
            // A node's position is relative to its parent, so the parent converts it to the world
            // point that the touch needs.
            const engine::Vec2 at = right->getParent()->convertToWorldSpace(right->getPosition());
            engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
            // Finger 9 is outside the ids 0 to 2 that inject() uses, so this touch cannot be
            // mistaken for one of the random fingers.
            events->dispatchTouchBegan(9, at);
            events->dispatchTouchEnded(9, at);
            ++totals_.events;
        }
    }

    void inject(GameApp& app) {
        engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
        const engine::Size size = engine::Director::getInstance()->getVisibleSize();
        // Counted before the choice is made, so draws that end up sending nothing, such as a
        // dropped button or the values 96 to 99, also count towards the events target.
        ++totals_.events;
        const std::uint32_t what = random_() % 100;
        if (what < 35) {
            // Touches reach 20 points beyond each edge: with a visible width of 1024, the draw of
            // 0 to 1064 gives x from -20 to 1044.
            const engine::Vec2 at(static_cast<float>(random_() % static_cast<unsigned>(size.width + 41)) - 20.f,
                                  static_cast<float>(random_() % static_cast<unsigned>(size.height + 41)) - 20.f);
            const int id = static_cast<int>(random_() % 3);
            events->dispatchTouchBegan(id, at);
            if (random_() % 4 == 0) {
                events->dispatchTouchMoved(id, at + engine::Vec2(static_cast<float>(random_() % 60) - 30.f, 0.f));
            }
            events->dispatchTouchEnded(id, at);
        } else if (what < 60) {
            // Escape rarely (about once a game minute): on the main menu and the intro it ends the game.
            const int key = random_() % 1000 == 0 ? engine::KEY_ESCAPE : kKeys[random_() % 5];
            events->dispatchKeyPressed(key);
            events->dispatchKeyReleased(key);
        } else if (what < 80) {
            const int button = kButtons[random_() % (sizeof kButtons / sizeof kButtons[0])];
            if (button == 1005 && random_() % 500 != 0) {
                return; // the cancel button leaves the main menu too
            }
            events->dispatchControllerButtonDown(&pad_, button);
            events->dispatchControllerButtonUp(&pad_, button);
        } else if (what < 92) {
            // Includes values beyond the usual range of -1 to 1, even a huge negative one, to show
            // that the stick handling copes with odd input.
            const float values[] = {-1.f, -0.6f, -0.2f, 0.f, 0.3f, 0.7f, 1.f, 1.5f, -1e30f};
            events->dispatchControllerAxis(&pad_, 1000 + static_cast<int>(random_() % 2),
                                           values[random_() % (sizeof values / sizeof values[0])]);
        } else if (what < 94) {
            // Sends a release with no matching press.
            events->dispatchKeyReleased(static_cast<int>(random_() % 400)); // any code at all
        } else if (what < 95) {
            // Both calls are made back to back with no frame between them, so the game is paused
            // and resumed within a single pass.
            app.applicationDidEnterBackground();
            app.applicationWillEnterForeground();
        } else if (what < 96 && random_() % 20 == 0) {
            engine::NotificationCenter::getInstance()->postNotification("BACK");
        }
    }

    /// The host's dialog: answered a little later with leave, stay, both, or not at all.
    void answerConfirmations() {
        const std::size_t asked = host_->callsOf("gameExitConfirmation").size();
        while (answered_ < asked) {
            ++answered_;
            ++totals_.confirmations;
            const std::uint32_t choice = random_() % 20;
            // Raised before the thread exists, so the wait at the end of run() cannot see zero
            // while an answer is still about to start. The thread is detached and uses this
            // session, so that counter is what keeps the session alive long enough.
            ++answering_;
            std::thread([this, choice] {
                std::this_thread::sleep_for(std::chrono::microseconds(100 * choice));
                // Mostly "stay", so that passes reach their celebration; sometimes both answers, or none.
                if (choice < 17) {
                    NativeCallbacks::resumeGame(nullptr, nullptr);
                } else if (choice < 18) {
                    NativeCallbacks::exitGame(nullptr, nullptr);
                } else if (choice == 18) {
                    NativeCallbacks::exitGame(nullptr, nullptr);
                    NativeCallbacks::resumeGame(nullptr, nullptr);
                }
                --answering_;
            }).detach();
        }
    }

    const Options& options_;
    int edition_;
    std::mt19937& random_;
    Totals& totals_;
    int index_;
    std::unique_ptr<GameplayFakeHost> host_;
    std::shared_ptr<engine::RecordingAudioEngine> audio_;
    engine::Controller pad_;
    std::mutex logMutex_;
    std::deque<std::string> recent_;
    std::string scene_ = "none";
    double lastProgress_ = 0.0;
    bool exited_ = false;
    int status_ = 0;
    std::size_t answered_ = 0;
    std::atomic<long long> hostCalls_{0};
    std::atomic<int> answering_{0}; ///< Answers to the dialog still on their way.
};

} // namespace

int main(int argc, char** argv) try {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: lumo-soak [--edition 1A|1B|1C|1D|all] [--events N] [--hours H] [--seed S]\n"
                             "                 [--content DIR] [--stall-minutes M] [--session-hours H]\n");
        return 2;
    }
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char settingsDir[] = "/tmp/lumo-soak-XXXXXX";
    if (!::mkdtemp(settingsDir)) {
        return 2;
    }
    // Set once before the first session, so the run uses a settings file of its own and the
    // sessions share it.
    engine::UserSettings::getInstance()->setFilePath(std::string(settingsDir) + "/settings.ini");
    std::mt19937 random(options.seed);
    // The engine draws from the same generator as the monkey, so the seed option governs both. The
    // lambda refers to a local of main, which outlives the sessions.
    engine::platform::setRandomSource([&random] { return static_cast<std::uint32_t>(random()); });
    long long clock = 1700000000;
    // The wall clock follows game time: `clock` itself stays fixed and the director's total time
    // is added, so an hour of play passes as an hour for the game even if it took seconds.
    engine::platform::setWallClock([&clock] {
        const engine::Director* d = engine::Director::peekInstance();
        return clock + static_cast<long long>(d ? d->getTotalTime() : 0.0);
    });

    Totals totals;
    const auto started = std::chrono::steady_clock::now();
    int index = 0;
    while (totals.events < options.events || totals.gameSeconds < options.hours * 3600.0) {
        // Sessions take the editions in turn: with four in the list, index 5 gives 5 % 4 = 1, the
        // second one.
        const int edition = options.editions[static_cast<std::size_t>(index) % options.editions.size()];
        // The temporary session is destroyed at the end of this statement, so the next pass starts
        // with fresh flags, counters and log lines.
        Session(options, edition, random, totals, index).run();
        ++index;
        if (totals.stalls > 0 || totals.badContent > 0) {
            break;
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("lumo-soak: %lld events, %.2f game hours, %lld sessions (%lld ended by the game), %lld scene changes, "
                "%lld turns, %lld exit confirmations, %lld host calls from other threads, %d stalls, %d bad-content "
                "stops, %.1f s of wall time\n",
                totals.events, totals.gameSeconds / 3600.0, totals.sessions, totals.gameExits, totals.sceneChanges,
                totals.turns, totals.confirmations, totals.hostCalls, totals.stalls, totals.badContent, wall);
    for (const auto& [scene, count] : totals.scenes) {
        std::printf("lumo-soak:   %lld x %s\n", count, scene.c_str());
    }
    std::string cleanup = std::string("rm -rf ") + settingsDir;
    std::system(cleanup.c_str());
    // Status 1 marks a failed run, while 2 is kept for a bad command line or a settings directory
    // that could not be made.
    return totals.stalls > 0 || totals.badContent > 0 ? 1 : 0;
} catch (const std::bad_alloc&) {
    // Says what ran out instead of aborting.
    std::fprintf(stderr, "lumo-soak: out of memory: a file of the content is too big to be loaded here\n");
    return 1;
}
