/*
 * Sends SDL events through sdl::handleInputEvent and checks what listeners on a running scene
 * hear. The base fixture hangs keyboard, controller and touch listeners on one layer; they append
 * to logs that the tests compare, in order, with what they expect. Derived fixtures add parameter
 * tables, a pump for a virtual SDL joystick, or a view whose design area differs from its pixel
 * size. The input state is reset after each of these tests, so a press or touch left open does not
 * carry over. Two tests need no events: one calls keyCodeFor directly, the other checks how View
 * places the design area.
 */
#include "sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/InputCodes.h"
#include "engine/Scene.h"
#include "engine/View.h"

#include "Harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace engine;

namespace {

// What a listener on the running scene heard, one entry per event.
struct Heard {
    std::string kind;
    int code = 0;
    float value = 0.f;
    int deviceId = 0;
    // The value is left out, so lists of events can be compared exactly while axis readings, which
    // are floats, get their own check with a tolerance.
    bool operator==(const Heard& o) const { return kind == o.kind && code == o.code && deviceId == o.deviceId; }
};

// GoogleTest prints entries with this when a comparison fails. It shows the value too, so two
// entries that count as equal can still print differently.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.kind << "(" << h.code << ", device " << h.deviceId << ", " << h.value << ")";
}

class SdlInputTest : public test::EngineTest {
protected:
    void SetUp() override {
        director = h.director();
        scene = h.runEmptyScene();
        h.step();
        Layer* layer = Layer::create();
        scene->addChild(layer);
        auto* keys = EventListenerKeyboard::create();
        // Value and device id keep their defaults of 0, so a key entry equals a plain {"pressed",
        // code} in the expected lists.
        keys->onKeyPressed = [this](int code, Event*) { heard.push_back({"pressed", code}); };
        keys->onKeyReleased = [this](int code, Event*) { heard.push_back({"released", code}); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
        auto* pad = EventListenerController::create();
        pad->onConnected = [this](Controller* c, Event*) {
            heard.push_back({"connected", 0, 0.f, c->getDeviceId()});
            names.push_back(c->getDeviceName());
        };
        pad->onDisconnected = [this](Controller* c, Event*) {
            heard.push_back({"disconnected", 0, 0.f, c->getDeviceId()});
        };
        pad->onKeyDown = [this](Controller* c, int code, Event*) {
            heard.push_back({"down", code, 0.f, c->getDeviceId()});
        };
        pad->onKeyUp = [this](Controller* c, int code, Event*) {
            heard.push_back({"up", code, 0.f, c->getDeviceId()});
        };
        pad->onAxisEvent = [this](Controller* c, int code, Event*) {
            // The reading is taken from the controller while the callback runs, so the log holds
            // what a listener would see at that moment and not the raw SDL number.
            heard.push_back({"axis", code, c->getAxisValue(code), c->getDeviceId()});
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pad, layer);
        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [this](Touch* t, Event*) {
            touches.push_back({"began", t->getId(), t->getLocation()});
            // Claims the touch wherever it lands; the touch tests expect its moves and its end to
            // follow.
            return true;
        };
        touch->onTouchMoved = [this](Touch* t, Event*) { touches.push_back({"moved", t->getId(), t->getLocation()}); };
        touch->onTouchEnded = [this](Touch* t, Event*) { touches.push_back({"ended", t->getId(), t->getLocation()}); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
    }

    // The derived fixtures inherit this, and GoogleTest also runs it after a test that stopped at
    // a failed ASSERT.
    void TearDown() override { sdl::resetInput(); }

    // Builds a key event with its state matching its type. A non-zero repeat marks the extra
    // key-down events that the system sends while a key is held.
    static SDL_Event keyEvent(Uint32 type, SDL_Keycode key, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN,
                              Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        return e;
    }

    // Holds copies instead of the Touch pointer, so an entry keeps the position of its own moment.
    // There is no operator== here; expectTouches compares field by field, with a tolerance for the
    // position.
    struct TouchSeen {
        std::string kind;
        int id;
        Vec2 at;
    };

    Director* director = nullptr;
    Scene* scene = nullptr;
    // Keyboard and controller events share this list in order of arrival. Tests compare the whole
    // list, so an unexpected extra event fails them as surely as a lost one.
    std::vector<Heard> heard;
    std::vector<std::string> names;
    std::vector<TouchSeen> touches;
};

// ---- keys ----

struct KeyCase {
    // Becomes part of the generated test name, so it has to be unique within its table and made of
    // letters, digits or underscores.
    const char* name;
    SDL_Keycode key;
    // The table gives plain numbers, not engine constants, so a change in the delivered codes
    // shows up even if the constants move along with it.
    int code;
};

// WithParamInterface adds GetParam to a fixture that already derives from ::testing::Test;
// TestWithParam would bring in that base a second time.
class SdlInputKeys : public SdlInputTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SdlInputKeys, PressAndReleaseReachListenersWithTheEngineCode) {
    const KeyCase& c = GetParam();
    EXPECT_TRUE(sdl::handleInputEvent(keyEvent(SDL_KEYDOWN, c.key)));
    EXPECT_TRUE(sdl::handleInputEvent(keyEvent(SDL_KEYUP, c.key)));
    EXPECT_EQ(heard, (std::vector<Heard>{{"pressed", c.code}, {"released", c.code}}));
}

// Two pairs share a code on purpose: Escape and the Back key both give 6, Return and the keypad's
// Enter both give 164. A listener therefore cannot tell the keys of a pair apart.
INSTANTIATE_TEST_SUITE_P(GameKeys, SdlInputKeys,
                         ::testing::Values(KeyCase{"Escape", SDLK_ESCAPE, 6}, KeyCase{"AcBack", SDLK_AC_BACK, 6},
                                           KeyCase{"Left", SDLK_LEFT, 26}, KeyCase{"Right", SDLK_RIGHT, 27},
                                           KeyCase{"Up", SDLK_UP, 28}, KeyCase{"Down", SDLK_DOWN, 29},
                                           KeyCase{"Return", SDLK_RETURN, 164},
                                           KeyCase{"KeypadEnter", SDLK_KP_ENTER, 164}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInputTest, HeldKeyRepeatsAreNotNewPresses) {
    sdl::handleInputEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN));
    // Repeat is 1 here and in the next event. Both have to be dropped, so four events leave two
    // entries.
    sdl::handleInputEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_UNKNOWN, 1));
    sdl::handleInputEvent(keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_UNKNOWN, 1));
    sdl::handleInputEvent(keyEvent(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(heard, (std::vector<Heard>{{"pressed", KEY_ENTER}, {"released", KEY_ENTER}}));
}

TEST(SdlInputKeyCodes, OtherKeysHaveDistinctCodesAwayFromTheGameKeys) {
    const std::set<int> gameCodes = {6, 26, 27, 28, 29, 159, 160, 161, 162, 163, 164};
    std::vector<std::pair<SDL_Keycode, SDL_Scancode>> others;
    // SDL key codes for letters and digits are their character values, so counting up walks
    // through a to z, and below through 0 to 9.
    for (SDL_Keycode k = SDLK_a; k <= SDLK_z; ++k) {
        // With an unknown scancode, the key code alone has to be enough to give a distinct result.
        others.emplace_back(k, SDL_SCANCODE_UNKNOWN);
    }
    for (SDL_Keycode k = SDLK_0; k <= SDLK_9; ++k) {
        others.emplace_back(k, SDL_SCANCODE_UNKNOWN);
    }
    // Keys that look alike are listed separately: the 0 in the digit row and the keypad's 0, or
    // left and right Shift, must not end up with one code.
    for (SDL_Keycode k :
         {SDLK_F1,        SDLK_F2,       SDLK_F3,       SDLK_F4,          SDLK_F5,        SDLK_F6,        SDLK_F7,
          SDLK_F8,        SDLK_F9,       SDLK_F10,      SDLK_F11,         SDLK_F12,       SDLK_KP_0,      SDLK_KP_1,
          SDLK_KP_2,      SDLK_KP_3,     SDLK_KP_4,     SDLK_KP_5,        SDLK_KP_6,      SDLK_KP_7,      SDLK_KP_8,
          SDLK_KP_9,      SDLK_KP_PLUS,  SDLK_KP_MINUS, SDLK_KP_MULTIPLY, SDLK_KP_DIVIDE, SDLK_KP_PERIOD, SDLK_SPACE,
          SDLK_BACKSPACE, SDLK_TAB,      SDLK_LSHIFT,   SDLK_RSHIFT,      SDLK_LCTRL,     SDLK_RCTRL,     SDLK_LALT,
          SDLK_RALT,      SDLK_CAPSLOCK, SDLK_INSERT,   SDLK_DELETE,      SDLK_HOME,      SDLK_END,       SDLK_PAGEUP,
          SDLK_PAGEDOWN,  SDLK_MENU}) {
        others.emplace_back(k, SDL_SCANCODE_UNKNOWN);
    }
    // Keys without a code of their own in the table: told apart by their scancode.
    others.emplace_back(SDLK_COMMA, SDL_SCANCODE_COMMA);
    others.emplace_back(SDLK_PERIOD, SDL_SCANCODE_PERIOD);
    others.emplace_back(SDLK_SLASH, SDL_SCANCODE_SLASH);
    others.emplace_back(SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON);
    others.emplace_back(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN);

    std::set<int> seen;
    for (const auto& [key, scancode] : others) {
        const int code = sdl::keyCodeFor(key, scancode);
        EXPECT_EQ(gameCodes.count(code), 0u) << SDL_GetKeyName(key) << " took game code " << code;
        // Keyboard and controller codes must not overlap, so a key has to fall outside the whole
        // controller range, its two ends included.
        EXPECT_TRUE(code < CONTROLLER_AXIS_LEFT_X || code > CONTROLLER_BUTTON_TOUCHPAD) << SDL_GetKeyName(key);
        // insert returns false in second when the code is already in the set, so the message names
        // the later of the two keys that collide.
        EXPECT_TRUE(seen.insert(code).second) << SDL_GetKeyName(key) << " shares code " << code;
    }
}

// ---- controllers from hand-made SDL events ----

struct ButtonCase {
    const char* name;
    Uint8 button;
    int code;
};

class SdlInputButtons : public SdlInputTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SdlInputButtons, ButtonDownAndUpCarryTheEngineCode) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    // No controller with this id was ever connected. The event alone has to reach the listener
    // under device id 7, and the exact comparison below also rules out a "connected" entry before
    // it.
    e.cbutton.which = 7;
    e.cbutton.button = GetParam().button;
    e.cbutton.state = SDL_PRESSED;
    EXPECT_TRUE(sdl::handleInputEvent(e));
    // The same event is reused: which and button keep their values, and type and state have to
    // change together.
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.state = SDL_RELEASED;
    EXPECT_TRUE(sdl::handleInputEvent(e));
    EXPECT_EQ(heard, (std::vector<Heard>{{"down", GetParam().code, 0.f, 7}, {"up", GetParam().code, 0.f, 7}}));
}

// The codes do not follow SDL's order: SDL numbers Back 4 and Start 6, but here Start is 1014 and
// Back 1015. A fixed offset added to the SDL number would not pass.
INSTANTIATE_TEST_SUITE_P(Buttons, SdlInputButtons,
                         ::testing::Values(ButtonCase{"A", SDL_CONTROLLER_BUTTON_A, 1004},
                                           ButtonCase{"B", SDL_CONTROLLER_BUTTON_B, 1005},
                                           ButtonCase{"X", SDL_CONTROLLER_BUTTON_X, 1006},
                                           ButtonCase{"Y", SDL_CONTROLLER_BUTTON_Y, 1007},
                                           ButtonCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, 1010},
                                           ButtonCase{"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1011},
                                           ButtonCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1012},
                                           ButtonCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1013},
                                           ButtonCase{"Start", SDL_CONTROLLER_BUTTON_START, 1014},
                                           ButtonCase{"Back", SDL_CONTROLLER_BUTTON_BACK, 1015}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AxisCase {
    const char* name;
    Uint8 axis;
    Sint16 raw;
    int code;
    // The raw reading divided by 32767, so 16384 gives about 0.500015. The negative end reaches
    // one step further: -32768 / 32767 is about -1.00003, which the tolerance of 1e-4 still
    // accepts as -1.
    float value;
};

class SdlInputAxes : public SdlInputTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(SdlInputAxes, AxisMotionIsScaledToMinusOneToOne) {
    const AxisCase& c = GetParam();
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = 3;
    e.caxis.axis = c.axis;
    e.caxis.value = c.raw;
    EXPECT_TRUE(sdl::handleInputEvent(e));
    ASSERT_EQ(heard.size(), 1u);
    // The 0.f is not compared, since operator== ignores the value; the next check looks at it.
    EXPECT_EQ(heard[0], (Heard{"axis", c.code, 0.f, 3}));
    EXPECT_NEAR(heard[0].value, c.value, 1e-4);
}

// Signs pass through as SDL gives them, so down is positive on the Y axes. Triggers run from 0 to
// 32767 in SDL and so cover 0 to 1, with 0 when released.
INSTANTIATE_TEST_SUITE_P(
    Axes, SdlInputAxes,
    ::testing::Values(AxisCase{"LeftFullRight", SDL_CONTROLLER_AXIS_LEFTX, 32767, 1000, 1.f},
                      AxisCase{"LeftFullLeft", SDL_CONTROLLER_AXIS_LEFTX, -32768, 1000, -1.f},
                      AxisCase{"LeftRest", SDL_CONTROLLER_AXIS_LEFTX, 0, 1000, 0.f},
                      AxisCase{"LeftHalfDown", SDL_CONTROLLER_AXIS_LEFTY, 16384, 1001, 16384.f / 32767.f},
                      AxisCase{"LeftQuarterUp", SDL_CONTROLLER_AXIS_LEFTY, -8192, 1001, -8192.f / 32767.f},
                      AxisCase{"RightX", SDL_CONTROLLER_AXIS_RIGHTX, 32767, 1002, 1.f},
                      AxisCase{"RightY", SDL_CONTROLLER_AXIS_RIGHTY, -32768, 1003, -1.f},
                      AxisCase{"LeftTrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 1016, 1.f},
                      AxisCase{"RightTrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, 1017, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SdlInputTest, EventsOfTwoControllersKeepTheirOwnAxes) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.which = 1;
    e.caxis.value = 32767;
    sdl::handleInputEvent(e);
    e.caxis.which = 2;
    e.caxis.value = -32768;
    sdl::handleInputEvent(e);
    // Back to the first controller after the second has spoken. A reading of 0 on an axis not used
    // before still has to arrive as an event, under device id 1.
    e.caxis.which = 1;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = 0;
    sdl::handleInputEvent(e);

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].deviceId, 1);
    EXPECT_FLOAT_EQ(heard[0].value, 1.f);
    EXPECT_EQ(heard[1].deviceId, 2);
    // This comparison allows just a few float steps, so the raw -32768 has to come out as -1 and
    // not as the unclamped -1.00003.
    EXPECT_FLOAT_EQ(heard[1].value, -1.f);
    EXPECT_EQ(heard[2].deviceId, 1);
}

// ---- hot-plug through SDL's controller subsystem, with a virtual device ----

class SdlInputHotPlug : public SdlInputTest {
protected:
    // Handles events until SDL's queue is empty, so a test can look at the log as soon as this
    // returns.
    void pump() {
        SDL_Event e;
        SDL_PumpEvents();
        while (SDL_PollEvent(&e)) {
            sdl::handleInputEvent(e);
        }
    }
};

TEST_F(SdlInputHotPlug, ControllerConnectsSendsButtonsAndDisconnects) {
    // Has to come before the device is attached: it starts SDL's controller subsystem, as the next
    // check confirms.
    director->getEventDispatcher()->startControllerDiscovery();
    ASSERT_NE(SDL_WasInit(SDL_INIT_GAMECONTROLLER), 0u);
    pump();
    // Forgets whatever was announced before the virtual device exists, so the lists below start
    // with its own connection.
    heard.clear();

    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as SDL's controller enums have, SDL_CONTROLLER_BUTTON_A can
    // serve below as the device's own button index.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The device index is just a position in SDL's current list and can shift as devices come and
    // go. The instance id stays with the device, and it is what listeners see as the device id.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    pump();
    ASSERT_EQ(heard, (std::vector<Heard>{{"connected", 0, 0.f, instance}}));
    EXPECT_EQ(names, (std::vector<std::string>{"Test Pad"}));

    // Drive the device itself: SDL turns it into controller events that reach the listener.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(instance);
    // SDL finds a joystick by instance id only while it is open, so a non-null result also shows
    // that handling the connection opened the device.
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // A state set on the virtual device turns into an event at an update. Without one between
    // press and release, the second state would overwrite the first and no press would be seen.
    SDL_JoystickUpdate();
    pump();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickUpdate();
    pump();

    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    pump();

    EXPECT_EQ(heard, (std::vector<Heard>{{"connected", 0, 0.f, instance},
                                         {"down", CONTROLLER_BUTTON_A, 0.f, instance},
                                         {"up", CONTROLLER_BUTTON_A, 0.f, instance},
                                         {"disconnected", 0, 0.f, instance}}));
}

TEST_F(SdlInputHotPlug, ControllerPresentAtDiscoveryIsAnnouncedOnce) {
    // Starts the joystick subsystem by itself, so the device can exist before discovery begins.
    // SDL counts these calls, and the SDL_QuitSubSystem at the end balances this one.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);

    // SDL announces controllers that are already present when its controller subsystem starts.
    // Neither that, the repeated request nor the second pump may add another "connected" entry.
    director->getEventDispatcher()->startControllerDiscovery();
    director->getEventDispatcher()->startControllerDiscovery(); // every navigable layer asks again
    pump();
    pump();

    EXPECT_EQ(heard, (std::vector<Heard>{{"connected", 0, 0.f, instance}}));
    SDL_JoystickDetachVirtual(index);
    // Lets the removal be handled while the joystick subsystem is still held by this test.
    pump();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// ---- touches in design coordinates ----

class SdlInputTouch : public SdlInputTest {
protected:
    void SetUp() override {
        // Has to run first, since it sets the director that receives the new view below.
        SdlInputTest::SetUp();
        // A 1000 x 500 pixel surface showing a 500 x 1000 design area: x halves, y doubles and flips.
        View* view = View::create("test", Size(1000, 500));
        view->setDesignResolutionSize(500, 1000, ResolutionPolicy::ExactFit);
        director->setView(view);
    }

    static SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Set for hovering moves too, so the drag test shows that a touch starts with the
            // button-down event and not with this mask.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }

    // Finger positions are fractions of the window, 0 to 1 from the top left, whereas mouse
    // positions are pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    void expectTouches(const std::vector<TouchSeen>& expected) {
        // Guards the indexing below. A failed ASSERT leaves just this helper, and the calling test
        // goes on.
        ASSERT_EQ(touches.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(touches[i].kind, expected[i].kind) << i;
            EXPECT_EQ(touches[i].id, expected[i].id) << i;
            EXPECT_NEAR(touches[i].at.x, expected[i].at.x, 1e-3) << i;
            EXPECT_NEAR(touches[i].at.y, expected[i].at.y, 1e-3) << i;
        }
    }
};

TEST_F(SdlInputTouch, MouseDragBecomesATouchInDesignUnits) {
    sdl::handleInputEvent(mouse(SDL_MOUSEMOTION, 10, 10)); // hovering: no touch
    // Pixel (250, 100) becomes 250 / 2 = 125 across and 1000 - 100 * 2 = 800 up, since design y
    // grows upwards.
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONDOWN, 250, 100));
    sdl::handleInputEvent(mouse(SDL_MOUSEMOTION, 500, 250));
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONUP, 1000, 500));
    // The button is up again, so this move must leave no entry, like the first one.
    sdl::handleInputEvent(mouse(SDL_MOUSEMOTION, 10, 10));

    expectTouches({{"began", 0, Vec2(125, 800)}, {"moved", 0, Vec2(250, 500)}, {"ended", 0, Vec2(500, 0)}});
}

TEST_F(SdlInputTouch, OtherMouseButtonsAndTouchMadeMouseEventsAreNoTouches) {
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONDOWN, 250, 100, SDL_BUTTON_RIGHT));
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONUP, 250, 100, SDL_BUTTON_RIGHT));
    SDL_Event fromFinger = mouse(SDL_MOUSEBUTTONDOWN, 250, 100);
    // SDL can make mouse events out of touches and marks them with this id. Taking them as well as
    // the finger events would report one finger twice. The button is the left one, so the id alone
    // has to rule the event out.
    fromFinger.button.which = SDL_TOUCH_MOUSEID;
    sdl::handleInputEvent(fromFinger);
    EXPECT_TRUE(touches.empty());
}

// SDL's finger ids 901 and 902 come out as the small touch ids 1 and 2, while the mouse has 0. The
// second finger keeps its 2 after the first has lifted. The first lands at 0.25 * 500 = 125 and (1
// - 0.2) * 1000 = 800.
TEST_F(SdlInputTouch, FingersUseNormalisedPositionsAndOwnIds) {
    sdl::handleInputEvent(finger(SDL_FINGERDOWN, 901, 0.25f, 0.2f));
    sdl::handleInputEvent(finger(SDL_FINGERDOWN, 902, 1.0f, 0.0f));
    sdl::handleInputEvent(finger(SDL_FINGERMOTION, 901, 0.5f, 0.5f));
    sdl::handleInputEvent(finger(SDL_FINGERUP, 901, 0.5f, 1.0f));
    sdl::handleInputEvent(finger(SDL_FINGERUP, 902, 1.0f, 0.0f));
    sdl::handleInputEvent(finger(SDL_FINGERMOTION, 901, 0.1f, 0.1f)); // lifted: nothing

    expectTouches({{"began", 1, Vec2(125, 800)},
                   {"began", 2, Vec2(500, 1000)},
                   {"moved", 1, Vec2(250, 500)},
                   {"ended", 1, Vec2(250, 0)},
                   {"ended", 2, Vec2(500, 1000)}});
}

// A window of another shape than the design area shows it letterboxed: input lands where it is drawn.
TEST_F(SdlInputTouch, WithTheAspectKeptMouseAndFingersMapThroughTheLetterbox) {
    // 500 x 1000 design units on 1000 x 500 pixels: 250 x 500 pixels wide bars either side, at x 375..625.
    director->getView()->setKeepsAspect(true);
    // The left edge of the design area and the top of the window, so design (0, 1000); the release
    // at (625, 500) is the opposite corner, (500, 0).
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONDOWN, 375, 0));
    sdl::handleInputEvent(mouse(SDL_MOUSEMOTION, 500, 250));
    sdl::handleInputEvent(mouse(SDL_MOUSEBUTTONUP, 625, 500));
    sdl::handleInputEvent(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    // 0.1 of 1000 pixels is x 100, which is 275 pixels left of the area; at half a pixel a unit
    // that makes -550. The position is not clamped, and the end is still delivered, so the touch
    // does not stay open.
    sdl::handleInputEvent(finger(SDL_FINGERUP, 7, 0.1f, 0.5f)); // in the left bar: outside the design area

    expectTouches({{"began", 0, Vec2(0, 1000)},
                   {"moved", 0, Vec2(250, 500)},
                   {"ended", 0, Vec2(500, 0)},
                   {"began", 1, Vec2(250, 500)},
                   {"ended", 1, Vec2(-550, 500)}});
}

class ViewViewport : public test::EngineTest {};

TEST_F(ViewViewport, TheDesignAreaKeepsItsShapeCentredInWholePixelsOrFillsTheFrame) {
    struct Case {
        Size frame, design;
        bool keeps;
        Rect expected;
    };
    // With the shape kept, the smaller of the two scales wins: 1100 x 500 showing 1280 x 800 takes
    // 500 / 800 = 0.625, giving 800 x 500 with (1100 - 800) / 2 = 150 pixels on the left. For 1366
    // x 768 the width of 1365.33 becomes 1365 and the half pixel left over becomes an offset of 0.
    // A design size of 0 x 0 has no shape to keep and gets the whole frame.
    const Case cases[] = {
        {Size(1280, 800), Size(1280, 800), true, Rect(0, 0, 1280, 800)},
        {Size(1920, 1080), Size(1280, 720), true, Rect(0, 0, 1920, 1080)},
        {Size(1100, 500), Size(1280, 800), true, Rect(150, 0, 800, 500)},
        {Size(1024, 768), Size(1280, 720), true, Rect(0, 96, 1024, 576)},
        {Size(1366, 768), Size(1280, 720), true, Rect(0, 0, 1365, 768)},
        {Size(1100, 500), Size(1280, 800), false, Rect(0, 0, 1100, 500)},
        {Size(640, 480), Size(0, 0), true, Rect(0, 0, 640, 480)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View::viewportFor(c.frame, c.design, c.keeps), c.expected)
            << c.frame.width << "x" << c.frame.height << " showing " << c.design.width << "x" << c.design.height;
    }
    View* view = View::create("test", Size(1100, 500));
    view->setDesignResolutionSize(1280, 800, ResolutionPolicy::ExactFit);
    view->setKeepsAspect(true);
    EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY()) << "never stretched";
    // The height decides, 500 / 800; the full width would have given 1100 / 1280, about 0.86.
    EXPECT_FLOAT_EQ(view->getScaleX(), 0.625f);
}

} // namespace
