/*
 * Plays a script of steps into the running game: it sends key, controller and touch events through
 * the engine's dispatcher, looks at scenes, menus and settings, and reports in the log.
 * installFromEnvironment reads the script, parse checks all of it before anything runs, and the
 * scheduler then ticks one Runner. Each tick either sends one waiting input or tries the current
 * step; a step whose condition is not met yet is tried again at the next tick until its limit. A
 * failure ends the process with its own status. The steps read their arguments without testing how
 * many there are, so they depend on parse.
 */
#include "TestControl.h"

#include "gameplay/GamePlayLayer.h"
#include "menus/MainMenuLayer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "engine/UserSettings.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <typeinfo>

using namespace engine;

namespace {

// Differs from the 0 of the "exit" step, so whoever started the run can tell a failed script from
// a finished one.
constexpr int kFailureStatus = 3;
// Seconds, measured by adding up the `dt` given to tick.
constexpr double kDefaultLimit = 120.0;

// Gives the class of the object itself, not of the pointer. Null is handled first because typeid
// would throw on it. Scripts compare with this text exactly, so a class within a namespace needs
// its full name.
std::string className(const Node* node) {
    if (!node) {
        return "none";
    }
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

// The scene the player sees once any transition is over.
Scene* settledScene() {
    // Null during a fade or while another scene is waiting, so a step that retries goes on waiting
    // and one that does not retry fails.
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || dynamic_cast<TransitionFade*>(running) || Director::getInstance()->getNextScene()) {
        return nullptr;
    }
    return running;
}

// Looks at the scene's direct children only and returns the first that is a T or derived from it.
template <class T> T* findLayer(Scene* scene) {
    if (!scene) {
        return nullptr;
    }
    for (Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<T*>(child)) {
            return layer;
        }
    }
    return nullptr;
}

Vec2 worldCentre(const Node* node) {
    const Size size = node->getContentSize();
    return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// The front-most enabled menu item of `root`'s tree whose picture at rest is the frame `name`, on a menu that
// takes touches; null when none.
MenuItem* itemShowing(Node* root, SpriteFrame* frame) {
    // A hidden node rules out its whole subtree, even children that are visible themselves.
    if (!root || !root->isVisible()) {
        return nullptr;
    }
    // Children are tried from last to first and before the node itself, so of several matches the
    // one added in front wins.
    const auto& children = root->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (MenuItem* found = itemShowing(*it, frame)) {
            return found;
        }
    }
    auto* item = dynamic_cast<MenuItemSprite*>(root);
    auto* menu = item ? dynamic_cast<Menu*>(item->getParent()) : nullptr;
    auto* picture = item ? dynamic_cast<Sprite*>(item->getNormalImage()) : nullptr;
    // Frames are compared by address, so `frame` must be the very object the sprites use; the
    // callers take it from the sprite frame cache.
    if (picture && menu && menu->isEnabled() && item->isEnabled() && picture->getSpriteFrame() == frame) {
        return item;
    }
    return nullptr;
}

// The class of the main menu's open overlay, or "none".
std::string openOverlay(Scene* scene) {
    // "no-menu" is kept apart from "none", so that "wait-overlay none" is not met by a fade or by
    // a scene without the main menu.
    auto* menu = findLayer<MainMenuLayer>(scene);
    if (!menu) {
        return "no-menu";
    }
    return menu->getOpenOverlay() ? className(menu->getOpenOverlay()) : "none";
}

// The whole text must be a number: "1.5x" is refused. The empty text needs its own test, because
// strtod then stops at the terminating zero as if all had been read. `out` is written even when
// the result is false.
bool toDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty();
}

bool toInt(const std::string& text, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    out = static_cast<int>(value);
    return end && *end == '\0' && !text.empty();
}

// The defaults mean that no answer can be given now; `rightButton` may be used only when
// `accepting` is true.
struct AnswerState {
    bool accepting = false;
    MenuItem* rightButton = nullptr;
    int correctOption = 0;
    int selectedItem = 0;
};

// One input event for one frame.
using Input = std::function<void()>;

// A small interpreter that does one thing in each tick. A step ends through next(), through
// queue(), which moves on after the last input, or by ending the run; otherwise it stays current
// and is run again.
class Runner : public Node {
public:
    static Runner* create(std::vector<TestControl::Step> steps) {
        // The new object is autoreleased: a caller that wants to keep it must retain it.
        auto* runner = createAutoreleased<Runner>();
        if (runner) {
            runner->steps_ = std::move(steps);
        }
        return runner;
    }

    void tick(float dt) {
        if (finished_) {
            return;
        }
        // Inputs come before steps, one in each tick, so a press and its release are never sent in
        // the same tick. For a "key" step, tick 1 queues, tick 2 presses, tick 3 releases and
        // moves on, and tick 4 runs the following step.
        if (!inputs_.empty()) {
            Input input = std::move(inputs_.front());
            inputs_.pop_front();
            input();
            if (inputs_.empty() && advanceAfterInputs_) {
                advanceAfterInputs_ = false;
                next();
            }
            return;
        }
        // The end of the script stops only the runner. The game plays on unless a step "exit" or
        // "close" came before.
        if (pc_ >= steps_.size()) {
            log("test-control: script done");
            finished_ = true;
            return;
        }
        // Added before the step runs, so its first try already counts one `dt` and "wait 0" is
        // over at once.
        waited_ += dt;
        run(steps_[pc_]);
    }

private:
    // Resetting the time here gives each step its own limit.
    void next() {
        ++pc_;
        waited_ = 0.0;
    }

    void fail(const TestControl::Step& step, const std::string& why) {
        log("test-control: FAILED at line %d (%s): %s", step.line, step.verb.c_str(), why.c_str());
        // Set before the exit, so a tick that still came would do nothing.
        finished_ = true;
        platform::exitProcess(kFailureStatus);
    }

    // `index` is the place of the optional limit: "wait-scene NAME 10" waits up to 10 seconds,
    // "wait-scene NAME" up to 120.
    double limitArg(const TestControl::Step& step, std::size_t index) {
        double limit = kDefaultLimit;
        if (step.args.size() > index) {
            toDouble(step.args[index], limit);
        }
        return limit;
    }

    // A step that queues must not call next() as well, or the step after it would be skipped.
    // `inputs` must not be empty: with nothing to send, tick would run the same step again.
    void queue(std::vector<Input> inputs) {
        for (auto& input : inputs) {
            inputs_.push_back(std::move(input));
        }
        advanceAfterInputs_ = true;
    }

    static Input keyPress(int code) {
        return [code] { Director::getInstance()->getEventDispatcher()->dispatchKeyPressed(code); };
    }
    static Input keyRelease(int code) {
        return [code] { Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(code); };
    }
    // Refers to the runner's own `pad_`, unlike the key inputs. This holds because the queue is a
    // member of the same runner.
    Input buttonDown(int code) {
        return
            [this, code] { Director::getInstance()->getEventDispatcher()->dispatchControllerButtonDown(&pad_, code); };
    }
    Input buttonUp(int code) {
        return [this, code] { Director::getInstance()->getEventDispatcher()->dispatchControllerButtonUp(&pad_, code); };
    }
    // Both events carry touch id 1, so the end belongs to the beginning. The point is fixed when
    // the step queues it; a button that moves afterwards is not followed.
    static std::vector<Input> touchAt(const Vec2& point) {
        return {[point] { Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(1, point); },
                [point] { Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(1, point); }};
    }

    // Called again in each tick while a step is waiting, so a branch must do nothing that may not
    // be repeated before its condition is met.
    void run(const TestControl::Step& step) {
        const std::string& verb = step.verb;
        if (verb == "log") {
            std::string text;
            for (const auto& arg : step.args) {
                text += (text.empty() ? "" : " ") + arg;
            }
            log("test-control: %s", text.c_str());
            next();
        } else if (verb == "wait") {
            double seconds = 0;
            toDouble(step.args[0], seconds);
            if (waited_ >= seconds) {
                next();
            }
        } else if (verb == "wait-scene") {
            // The condition is tested before the limit, so a scene that is already there passes
            // whatever the limit is.
            Scene* scene = settledScene();
            if (scene && className(scene) == step.args[0]) {
                next();
            } else if (waited_ > limitArg(step, 1)) {
                // Names the running scene rather than the settled one, so a fade that hangs shows
                // up as the transition itself.
                fail(step, "the running scene is " + className(Director::getInstance()->getRunningScene()));
            }
        } else if (verb == "key") {
            int code = 0;
            toInt(step.args[0], code);
            log("test-control: key %d", code);
            queue({keyPress(code), keyRelease(code)});
        } else if (verb == "controller") {
            int code = 0;
            toInt(step.args[0], code);
            log("test-control: controller button %d", code);
            queue({buttonDown(code), buttonUp(code)});
        } else if (verb == "axis") {
            int code = 0;
            double value = 0;
            toInt(step.args[0], code);
            toDouble(step.args[1], value);
            log("test-control: controller axis %d %.2f", code, value);
            queue({[this, code, value] {
                // The value is stored in the pad before the event goes out, so a handler that
                // reads the pad sees the new position. A code outside the stored axes is sent all
                // the same. Nothing centres the stick afterwards: it keeps its value until another
                // "axis" step.
                const int slot = code - CONTROLLER_AXIS_LEFT_X;
                if (slot >= 0 && slot < static_cast<int>(sizeof(pad_.axes_) / sizeof(pad_.axes_[0]))) {
                    pad_.axes_[slot] = static_cast<float>(value);
                }
                Director::getInstance()->getEventDispatcher()->dispatchControllerAxis(&pad_, code,
                                                                                      static_cast<float>(value));
            }});
        } else if (verb == "touch") {
            double x = 0, y = 0;
            toDouble(step.args[0], x);
            toDouble(step.args[1], y);
            log("test-control: touch %.1f %.1f", x, y);
            queue(touchAt(Vec2(static_cast<float>(x), static_cast<float>(y))));
        } else if (verb == "touch-level") {
            int level = 0;
            toInt(step.args[0], level);
            // Does not wait: during a fade there is no settled scene and the step fails at once,
            // so a "wait-scene" belongs before it. Levels count from 0, and the sign is tested
            // before the cast to an unsigned index.
            auto* menu = findLayer<MainMenuLayer>(settledScene());
            if (!menu || level < 0 || level >= static_cast<int>(menu->getLevelItems().size())) {
                fail(step, "no main menu with that level button");
                return;
            }
            const Vec2 point = worldCentre(menu->getLevelItems()[static_cast<std::size_t>(level)]);
            log("test-control: touch level %d at %.1f %.1f", level, point.x, point.y);
            queue(touchAt(point));
        } else if (verb == "touch-icon") {
            int icon = 0;
            toInt(step.args[0], icon);
            auto* menu = findLayer<MainMenuLayer>(settledScene());
            if (!menu || icon < 0 || icon >= static_cast<int>(menu->getSecondItems().size())) {
                fail(step, "no main menu with that icon");
                return;
            }
            const Vec2 point = worldCentre(menu->getSecondItems()[static_cast<std::size_t>(icon)]);
            log("test-control: touch icon %d at %.1f %.1f", icon, point.x, point.y);
            queue(touchAt(point));
        } else if (verb == "touch-frame") {
            // Waits (up to the limit) until such an item takes touches: an overlay may still be fading in.
            SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(step.args[0]);
            // A frame name the cache does not know counts as not shown yet, so a misspelt name
            // fails only when the limit is reached.
            MenuItem* item = frame ? itemShowing(settledScene(), frame) : nullptr;
            if (!item) {
                if (waited_ > limitArg(step, 1)) {
                    fail(step, "nothing that takes touches shows " + step.args[0]);
                }
                return;
            }
            const Vec2 point = worldCentre(item);
            log("test-control: touch %s at %.1f %.1f", step.args[0].c_str(), point.x, point.y);
            queue(touchAt(point));
        } else if (verb == "expect-frame") {
            // Judged once, without waiting. Only a menu item that can be touched counts; a plain
            // sprite with this picture does not.
            SpriteFrame* frame = SpriteFrameCache::getInstance()->findSpriteFrame(step.args[0]);
            if (!frame || !itemShowing(settledScene(), frame)) {
                fail(step, "nothing on screen shows " + step.args[0]);
                return;
            }
            log("test-control: %s is shown", step.args[0].c_str());
            next();
        } else if (verb == "wait-overlay") {
            const std::string open = openOverlay(settledScene());
            if (open == step.args[0]) {
                log("test-control: overlay %s", open.c_str());
                next();
            } else if (waited_ > limitArg(step, 1)) {
                fail(step, "the open overlay is " + open);
            }
        } else if (verb == "expect-setting") {
            UserSettings* settings = UserSettings::getInstance();
            const std::string& key = step.args[0];
            // Compared as text, which keeps a stored 0 apart from a key that was never stored
            // ("absent").
            const std::string value =
                !settings->hasKey(key) ? std::string("absent") : std::to_string(settings->getIntegerForKey(key, 0));
            if (value != step.args[1]) {
                fail(step, "the stored " + key + " is " + value);
                return;
            }
            log("test-control: setting %s is %s", key.c_str(), value.c_str());
            next();
        } else if (verb == "time-log") {
            std::string text;
            for (const auto& arg : step.args) {
                text += (text.empty() ? "" : " ") + arg;
            }
            timeLines(text);
            next();
        } else if (verb == "close") {
            // What closing the window does: the frame loop ends, then the scenes go with the director.
            log("test-control: close");
            finished_ = true;
            Director::getInstance()->end();
        } else if (verb == "exit") {
            log("test-control: exit");
            finished_ = true;
            platform::exitProcess(0);
        } else if (verb == "answer") {
            answer(step);
        } else {
            // parse already refuses a verb that is not in `kArity`, so this is reached only by one
            // that is listed there but has no branch here.
            fail(step, "unknown step");
        }
    }

    // From now on each log line holding `text` is followed by "test-control: <text> at <seconds> s", with the
    // game time, so that a run can tell how events were paced.
    static void timeLines(const std::string& text) {
        log("test-control: timing \"%s\"", text.c_str());
        // The sink prints each line itself. It writes to stderr directly instead of calling log,
        // so its own output does not come back to it, and it leaves out lines starting with
        // "test-control:" (13 characters), such as the one that announces the timing. `text` is
        // captured by value because the sink outlives this call.
        setLogSink([text](const std::string& line) {
            std::fprintf(stderr, "%s\n", line.c_str());
            if (line.find(text) != std::string::npos && line.compare(0, 13, "test-control:") != 0) {
                std::fprintf(stderr, "test-control: %s at %.3f s\n", text.c_str(),
                             Director::getInstance()->getTotalTime());
            }
        });
    }

    void answer(const TestControl::Step& step) {
        auto* layer = findLayer<GamePlayLayer>(settledScene());
        AnswerState state;
        // The index of the right answer is checked against the buttons before it is used. If one
        // condition fails, `state` keeps its defaults and the step waits.
        if (layer && layer->optionsShown && layer->answerMenu && layer->answerMenu->isEnabled() &&
            layer->correctOption >= 0 && layer->correctOption < static_cast<int>(layer->answerItems.size())) {
            state.rightButton = layer->answerItems[static_cast<std::size_t>(layer->correctOption)];
            state.accepting = state.rightButton->isEnabled();
            state.correctOption = layer->correctOption;
            state.selectedItem = layer->selectedItem;
        }
        // Waits until the right button has slid into place, so that a touch lands where it stands.
        if (!state.accepting || state.rightButton->getNumberOfRunningActions() > 0) {
            if (waited_ > limitArg(step, 1)) {
                fail(step, "the answer buttons never took an answer");
            }
            return;
        }
        // Looked at only once the buttons are ready, so an unknown way of answering fails here and
        // not at the start of the run.
        const std::string& how = step.args[0];
        log("test-control: answer %d by %s", state.correctOption, how.c_str());
        if (how == "touch") {
            queue(touchAt(worldCentre(state.rightButton)));
            return;
        }
        const bool keys = how == "keys";
        if (!keys && how != "controller") {
            fail(step, "answer by touch, keys or controller");
            return;
        }
        std::vector<Input> inputs;
        // Rightwards wraps round the three buttons.
        const int moves = ((state.correctOption - state.selectedItem) % 3 + 3) % 3;
        // The remainder keeps the sign of its dividend in C++, hence the added 3 in `moves`: from
        // button 2 to button 0 it is -2, then 1, then one step to the right. From 0 to 2 it is two
        // steps.
        for (int i = 0; i < moves; ++i) {
            if (keys) {
                inputs.push_back(keyPress(KEY_RIGHT_ARROW));
                inputs.push_back(keyRelease(KEY_RIGHT_ARROW));
            } else {
                inputs.push_back(buttonDown(CONTROLLER_DPAD_RIGHT));
                inputs.push_back(buttonUp(CONTROLLER_DPAD_RIGHT));
            }
        }
        if (keys) {
            inputs.push_back(keyPress(KEY_ENTER));
            inputs.push_back(keyRelease(KEY_ENTER));
        } else {
            inputs.push_back(buttonDown(CONTROLLER_BUTTON_A));
            inputs.push_back(buttonUp(CONTROLLER_BUTTON_A));
        }
        // The selection was read once, above. One move makes four inputs, sent over the next four
        // ticks without looking at the layer again.
        queue(std::move(inputs));
    }

    std::vector<TestControl::Step> steps_;
    // Index of the current step; equal to the number of steps once the script is done.
    std::size_t pc_ = 0;
    double waited_ = 0.0;
    // Stays true once set: no later step is run.
    bool finished_ = false;
    std::deque<Input> inputs_;
    // Tells tick to move on when the queue runs empty, because the step that filled it is still
    // the current one.
    bool advanceAfterInputs_ = false;
    // The one controller all events come from; its axis values last from step to step.
    Controller pad_;
};

// Both bounds are included.
struct Arity {
    const char* verb;
    std::size_t min, max;
};

// A new verb needs an entry here and a branch in Runner::run. Where a waiting step allows one
// argument more than it needs, that last one is its limit in seconds.
const Arity kArity[] = {
    {"wait-scene", 1, 2},   {"wait", 1, 1},           {"key", 1, 1},         {"controller", 1, 1},
    {"axis", 2, 2},         {"touch", 2, 2},          {"touch-level", 1, 1}, {"answer", 1, 2},
    {"log", 0, 64},         {"touch-icon", 1, 1},     {"touch-frame", 1, 2}, {"expect-frame", 1, 1},
    {"wait-overlay", 1, 2}, {"expect-setting", 2, 2}, {"time-log", 1, 64},   {"exit", 0, 0},
    {"close", 0, 0},
};

} // namespace

// Stops at the first fault. Steps are added to what `steps` holds, and those before a faulty line
// stay in it, so the result counts only when this returns true.
bool TestControl::parse(const std::string& text, std::vector<Step>& steps, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream words(line);
        Step step;
        step.line = number;
        // A blank line has no first word to read. "#" starts a comment only at the beginning of
        // that word; further on in a line it is part of an argument.
        if (!(words >> step.verb) || step.verb[0] == '#') {
            continue;
        }
        for (std::string word; words >> word;) {
            step.args.push_back(word);
        }
        const Arity* arity = nullptr;
        for (const Arity& a : kArity) {
            if (step.verb == a.verb) {
                arity = &a;
            }
        }
        if (!arity) {
            error = "line " + std::to_string(number) + ": unknown step \"" + step.verb + "\"";
            return false;
        }
        if (step.args.size() < arity->min || step.args.size() > arity->max) {
            error = "line " + std::to_string(number) + ": wrong number of arguments for \"" + step.verb + "\"";
            return false;
        }
        // Verbs that take names or free text. The arguments of all others must be numbers, so a
        // new verb with word arguments has to be added here or its scripts are refused.
        const bool wordArgs = step.verb == "log" || step.verb == "wait-scene" || step.verb == "answer" ||
                              step.verb == "touch-frame" || step.verb == "expect-frame" ||
                              step.verb == "wait-overlay" || step.verb == "expect-setting" || step.verb == "time-log";
        for (std::size_t i = 0; i < step.args.size() && !wordArgs; ++i) {
            double unused = 0;
            if (!toDouble(step.args[i], unused)) {
                error = "line " + std::to_string(number) + ": \"" + step.args[i] + "\" is not a number";
                return false;
            }
        }
        steps.push_back(std::move(step));
    }
    return true;
}

void TestControl::installFromEnvironment() {
    // With the variable unset or empty nothing is installed, and the game runs without a script.
    const char* path = std::getenv("LUMO_TEST_CONTROL");
    if (!path || !*path) {
        return;
    }
    std::ifstream file(path);
    if (!file) {
        log("test-control: FAILED: cannot read the script \"%s\"", path);
        platform::exitProcess(kFailureStatus);
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<Step> steps;
    std::string error;
    if (!parse(text.str(), steps, error)) {
        log("test-control: FAILED: %s: %s", path, error.c_str());
        platform::exitProcess(kFailureStatus);
        return;
    }
    log("test-control: running %zu steps from %s", steps.size(), path);

    FileUtils::getInstance()->setMissingFileObserver(
        [](const std::string& name) { log("test-control: missing file \"%s\"", name.c_str()); });
    // Fades are left out, so the log names only the scenes themselves.
    Director::getInstance()->setSceneChangeObserver([](Scene* scene) {
        if (scene && !dynamic_cast<TransitionFade*>(scene)) {
            log("test-control: scene %s", className(scene).c_str());
        }
    });

    // The runner is not put into a scene, so it survives scene changes. The scheduled function
    // holds a bare pointer, which is why the autoreleased object must be retained before it is
    // scheduled.
    Runner* runner = Runner::create(std::move(steps));
    runner->retain(); // lives as long as the process
    Director::getInstance()->getScheduler()->scheduleUpdate([runner](float dt) { runner->tick(dt); }, runner, false);
}
