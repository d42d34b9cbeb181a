/*
 * Turns SDL events into the engine's key, touch and controller events and passes them to the
 * director's dispatcher. handleInputEvent() is the entry point: it sorts events by type,
 * translates codes and positions, and returns whether the event was consumed. The mouse's left
 * button and fingers both become touches, told apart by id, with positions converted to design
 * coordinates by the current view. Open controllers, held fingers and the mouse button live in one
 * InputState shared by all handlers, with no lock. startControllerDiscovery() opens the
 * controllers present, and resetInput() closes them and clears that state.
 */
#include "sdl/SdlInput.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Events.h"
#include "engine/FileUtils.h"
#include "engine/InputCodes.h"
#include "engine/Log.h"
#include "engine/View.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

namespace engine::sdl {
namespace {

// Fingers are numbered from 1, so a mouse touch and a finger never share an id.
constexpr int kMouseTouchId = 0;
// Keys without an engine code get this plus their scancode, so they can still be told apart:
// scancode 57 becomes 2057.
constexpr int kUnlistedKeyBase = 2000;

// One known controller. The Controller sits behind a unique_ptr because listeners receive its
// plain pointer, and its address must not change when the vector grows or the entry is moved.
struct OpenController {
    SDL_GameController* handle = nullptr; // null for a controller only known from its events
    SDL_JoystickID instance = -1;
    // Set once the connected event has gone out, or when the record was made from a button or axis
    // event, so that it is not sent later.
    bool announced = false;
    std::unique_ptr<Controller> controller;
};

struct InputState {
    bool controllersStarted = false;
    std::vector<OpenController> controllers;
    bool mouseDown = false;
    // Maps SDL's finger ids to the small touch ids the game sees; an entry lasts from finger down
    // to finger up.
    std::map<SDL_FingerID, int> fingers;
};

InputState& state() {
    // Made at first use and kept for the life of the process; resetInput() empties it rather than
    // destroying it.
    static InputState s;
    return s;
}

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// The result points into the vector, so it must not be used after an entry is added or removed.
OpenController* findController(SDL_JoystickID instance) {
    for (OpenController& entry : state().controllers) {
        if (entry.instance == instance) {
            return &entry;
        }
    }
    return nullptr;
}

// Buttons and axes may come from a controller this layer never opened (a device it could not open, or
// events made by hand); they still reach the game through a record of their own.
Controller* controllerFor(SDL_JoystickID instance) {
    if (OpenController* entry = findController(instance)) {
        return entry->controller.get();
    }
    OpenController entry;
    entry.instance = instance;
    // The game meets this controller through its first input, so if the device is opened later no
    // connected event follows.
    entry.announced = true;
    entry.controller = std::make_unique<Controller>();
    entry.controller->deviceId_ = static_cast<int>(instance);
    state().controllers.push_back(std::move(entry));
    return state().controllers.back().controller.get();
}

// Opens device `index` unless it is open already; returns its entry or null when it cannot be opened.
OpenController* openDevice(int index) {
    if (!SDL_IsGameController(index)) {
        return nullptr;
    }
    // A device index shifts as devices come and go, while the instance id stays the same for as
    // long as the device is connected. Records are therefore kept by instance.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
    if (OpenController* existing = findController(instance)) {
        // A record without a handle came from controllerFor(); it goes on to be opened below.
        if (existing->handle) {
            return existing;
        }
    }
    SDL_GameController* handle = SDL_GameControllerOpen(index);
    if (!handle) {
        log("Game controller %d could not be opened: %s", index, SDL_GetError());
        return nullptr;
    }
    const char* name = SDL_GameControllerName(handle);
    // Fills in the existing record instead of adding a second one, so the Controller pointer
    // listeners may already have seen stays the same.
    if (OpenController* known = findController(instance)) {
        known->handle = handle;
        known->controller->name_ = name ? name : "";
        return known;
    }
    OpenController entry;
    entry.handle = handle;
    entry.instance = instance;
    entry.controller = std::make_unique<Controller>();
    entry.controller->deviceId_ = static_cast<int>(instance);
    entry.controller->name_ = name ? name : "";
    state().controllers.push_back(std::move(entry));
    return &state().controllers.back();
}

void onDeviceAdded(int index) {
    OpenController* entry = openDevice(index);
    // startControllerDiscovery() may have opened the device before its event arrives, so
    // announced, not the opening, decides whether listeners are told.
    if (!entry || entry->announced) {
        return;
    }
    entry->announced = true;
    log("Game controller added: %s", entry->controller->name_.c_str());
    dispatcher()->dispatchControllerConnected(entry->controller.get());
}

void onDeviceRemoved(SDL_JoystickID instance) {
    auto& list = state().controllers;
    auto found =
        std::find_if(list.begin(), list.end(), [instance](const OpenController& c) { return c.instance == instance; });
    if (found == list.end()) {
        // Listeners still hear of the removal, through a temporary Controller that carries only
        // the id and ends with this call.
        Controller unknown;
        unknown.deviceId_ = static_cast<int>(instance);
        dispatcher()->dispatchControllerDisconnected(&unknown);
        return;
    }
    // Taken out of the list before the listeners run, so that a listener's own calls see the new list; the
    // record lives until they return.
    OpenController entry = std::move(*found);
    list.erase(found);
    log("Game controller removed: %s", entry.controller->name_.c_str());
    dispatcher()->dispatchControllerDisconnected(entry.controller.get());
    // Closed only after the listeners have returned. The handle is null for a controller known
    // just from its events.
    if (entry.handle) {
        SDL_GameControllerClose(entry.handle);
    }
}

View* currentView() {
    return Director::getInstance()->getView();
}

// Mouse coordinates are in window units, which differ from the drawing surface's pixels on high-density
// screens.
Vec2 mouseToPixel(Uint32 windowId, int x, int y, const View& view) {
    Vec2 pixel(static_cast<float>(x), static_cast<float>(y));
    // Without a window the position passes through unscaled.
    SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (window) {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            // In a window 800 units wide with a frame of 1600 pixels, x = 100 becomes 200.
            pixel.x *= view.getFrameSize().width / static_cast<float>(w);
            pixel.y *= view.getFrameSize().height / static_cast<float>(h);
        }
    }
    return pixel;
}

bool handleMouse(const SDL_Event& e) {
    // Motion and button events keep the device id in different members of the event union, so the
    // type decides which one is read.
    if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) {
        return true; // the same touch also arrives as a finger event
    }
    View* view = currentView();
    if (!view) {
        return false;
    }
    InputState& s = state();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) {
            return false;
        }
        s.mouseDown = true;
        dispatcher()->dispatchTouchBegan(
            kMouseTouchId, view->convertToDesign(mouseToPixel(e.button.windowID, e.button.x, e.button.y, *view)));
        return true;
    case SDL_MOUSEMOTION:
        // The mouse stands for a finger only while its button is held, so plain hovering is not
        // reported.
        if (!s.mouseDown) {
            return false;
        }
        dispatcher()->dispatchTouchMoved(
            kMouseTouchId, view->convertToDesign(mouseToPixel(e.motion.windowID, e.motion.x, e.motion.y, *view)));
        return true;
    case SDL_MOUSEBUTTONUP:
        // Without a press seen here there is no touch to end; the release is left unconsumed.
        if (e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) {
            return false;
        }
        s.mouseDown = false;
        dispatcher()->dispatchTouchEnded(
            kMouseTouchId, view->convertToDesign(mouseToPixel(e.button.windowID, e.button.x, e.button.y, *view)));
        return true;
    default:
        return false;
    }
}

int touchIdFor(SDL_FingerID finger, bool create) {
    InputState& s = state();
    auto found = s.fingers.find(finger);
    if (found != s.fingers.end()) {
        return found->second;
    }
    // Only a finger-down event may add an entry. Moves and lifts of a finger whose start was not
    // seen, for example before a reset, get -1 and are ignored.
    if (!create) {
        return -1;
    }
    // The smallest id not in use, after the mouse's.
    int id = kMouseTouchId + 1;
    // With ids 1, 2 and 3 in use, lifting the second finger frees 2, and the next finger down gets
    // 2 again. Ids thus stay small however many touches there have been.
    while (std::any_of(s.fingers.begin(), s.fingers.end(), [id](const auto& f) { return f.second == id; })) {
        ++id;
    }
    s.fingers[finger] = id;
    return id;
}

bool handleFinger(const SDL_Event& e) {
    View* view = currentView();
    if (!view) {
        return false;
    }
    // Finger positions are normalised to the surface (0..1).
    const Size frame = view->getFrameSize();
    const Vec2 design = view->convertToDesign(Vec2(e.tfinger.x * frame.width, e.tfinger.y * frame.height));
    switch (e.type) {
    case SDL_FINGERDOWN:
        dispatcher()->dispatchTouchBegan(touchIdFor(e.tfinger.fingerId, true), design);
        return true;
    case SDL_FINGERMOTION: {
        const int id = touchIdFor(e.tfinger.fingerId, false);
        if (id < 0) {
            return false;
        }
        dispatcher()->dispatchTouchMoved(id, design);
        return true;
    }
    case SDL_FINGERUP: {
        const int id = touchIdFor(e.tfinger.fingerId, false);
        if (id < 0) {
            return false;
        }
        // Erased before the listeners run, so the id is already free again when they are told the
        // touch has ended.
        state().fingers.erase(e.tfinger.fingerId);
        dispatcher()->dispatchTouchEnded(id, design);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Maps an SDL key to the engine's number for it. The ranges rely on SDL numbering these keys in
// unbroken runs; the rest go through the switch. Presses and releases both use this function, so a
// key gets the same code each time.
int keyCodeFor(SDL_Keycode key, SDL_Scancode scancode) {
    if (key >= SDLK_a && key <= SDLK_z) {
        // SDLK_c gives 67.
        return 65 + (key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return 48 + (key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // F1 to F12 become 116 to 127, so F5 gives 120.
        return 116 + (key - SDLK_F1);
    }
    // SDL places keypad 0 after keypad 9, so it falls outside this run and is handled in the
    // switch, where 100 puts it before 101 for keypad 1.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        return 101 + (key - SDLK_KP_1);
    }
    switch (key) {
    case SDLK_ESCAPE:
    // The system back button, as on Android, acts as Escape.
    case SDLK_AC_BACK:
        return KEY_ESCAPE;
    case SDLK_LEFT:
        return KEY_LEFT_ARROW;
    case SDLK_RIGHT:
        return KEY_RIGHT_ARROW;
    case SDLK_UP:
        return KEY_UP_ARROW;
    case SDLK_DOWN:
        return KEY_DOWN_ARROW;
    // All three Enter keys give one code, so the game cannot tell them apart.
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return KEY_ENTER;
    case SDLK_KP_0:
        return 100;
    case SDLK_KP_PLUS:
        return 110;
    case SDLK_KP_MINUS:
        return 111;
    case SDLK_KP_MULTIPLY:
        return 112;
    case SDLK_KP_DIVIDE:
        return 113;
    case SDLK_KP_PERIOD:
        return 114;
    case SDLK_MENU:
    case SDLK_APPLICATION:
        return 115;
    case SDLK_BACKSPACE:
        return 7;
    case SDLK_TAB:
        return 8;
    case SDLK_LSHIFT:
        return 12;
    case SDLK_RSHIFT:
        return 13;
    case SDLK_LCTRL:
        return 14;
    case SDLK_RCTRL:
        return 15;
    case SDLK_LALT:
        return 16;
    case SDLK_RALT:
        return 17;
    case SDLK_CAPSLOCK:
        return 19;
    case SDLK_INSERT:
        return 22;
    case SDLK_DELETE:
        return 23;
    case SDLK_HOME:
        return 24;
    case SDLK_END:
        return 25;
    case SDLK_PAGEUP:
        return 30;
    case SDLK_PAGEDOWN:
        return 31;
    case SDLK_SPACE:
        return 32;
    default:
        return kUnlistedKeyBase + static_cast<int>(scancode);
    }
}

// Gives the engine's code for an SDL controller button, or -1 when it has none, which the caller
// logs and does not dispatch.
int controllerButtonCodeFor(int sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
        return CONTROLLER_BUTTON_A;
    case SDL_CONTROLLER_BUTTON_B:
        return CONTROLLER_BUTTON_B;
    case SDL_CONTROLLER_BUTTON_X:
        return CONTROLLER_BUTTON_X;
    case SDL_CONTROLLER_BUTTON_Y:
        return CONTROLLER_BUTTON_Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return CONTROLLER_BUTTON_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return CONTROLLER_BUTTON_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return CONTROLLER_DPAD_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return CONTROLLER_DPAD_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return CONTROLLER_DPAD_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return CONTROLLER_DPAD_RIGHT;
    case SDL_CONTROLLER_BUTTON_START:
        return CONTROLLER_BUTTON_START;
    case SDL_CONTROLLER_BUTTON_BACK:
        // The engine calls SDL's back button select.
        return CONTROLLER_BUTTON_SELECT;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return CONTROLLER_BUTTON_GUIDE;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return CONTROLLER_BUTTON_LEFT_STICK;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return CONTROLLER_BUTTON_RIGHT_STICK;
    case SDL_CONTROLLER_BUTTON_MISC1:
        return CONTROLLER_BUTTON_MISC;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
        return CONTROLLER_BUTTON_PADDLE1;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
        return CONTROLLER_BUTTON_PADDLE2;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
        return CONTROLLER_BUTTON_PADDLE3;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
        return CONTROLLER_BUTTON_PADDLE4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
        return CONTROLLER_BUTTON_TOUCHPAD;
    default:
        return -1;
    }
}

int controllerAxisCodeFor(int sdlAxis) {
    switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return CONTROLLER_AXIS_LEFT_X;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return CONTROLLER_AXIS_LEFT_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return CONTROLLER_AXIS_RIGHT_X;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return CONTROLLER_AXIS_RIGHT_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return CONTROLLER_AXIS_LEFT_TRIGGER;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return CONTROLLER_AXIS_RIGHT_TRIGGER;
    default:
        return -1;
    }
}

// Maps 32767 to 1, 0 to 0 and 16384 to about 0.5. No dead zone is applied here, so small stick
// movements reach the game too.
float axisValueFor(Sint16 value) {
    // The range is one step longer on the negative side; -32768 is clamped to -1.
    return std::max(-1.0f, static_cast<float>(value) / 32767.0f);
}

// True means the event was input and needs no further handling, even if nothing was dispatched, as
// for key repeats and unknown buttons. False leaves it to the caller.
bool handleInputEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // Held keys repeat in SDL; the game wants one press per press.
        if (e.key.repeat) {
            return true;
        }
        dispatcher()->dispatchKeyPressed(keyCodeFor(e.key.keysym.sym, e.key.keysym.scancode));
        return true;
    case SDL_KEYUP:
        dispatcher()->dispatchKeyReleased(keyCodeFor(e.key.keysym.sym, e.key.keysym.scancode));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        return handleMouse(e);
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return handleFinger(e);
    case SDL_CONTROLLERDEVICEADDED:
        // For this event SDL gives a device index; for the removal below, the same field holds an
        // instance id.
        onDeviceAdded(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        onDeviceRemoved(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int code = controllerButtonCodeFor(e.cbutton.button);
        // Checked before controllerFor(), so a button without a code does not create a controller
        // record.
        if (code < 0) {
            log("Game controller button %d has no engine code", e.cbutton.button);
            return true;
        }
        Controller* controller = controllerFor(e.cbutton.which);
        if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            dispatcher()->dispatchControllerButtonDown(controller, code);
        } else {
            dispatcher()->dispatchControllerButtonUp(controller, code);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int code = controllerAxisCodeFor(e.caxis.axis);
        if (code < 0) {
            log("Game controller axis %d has no engine code", e.caxis.axis);
            return true;
        }
        dispatcher()->dispatchControllerAxis(controllerFor(e.caxis.which), code, axisValueFor(e.caxis.value));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMAPPED:
        // Button and axis events already arrive under the new mapping, so there is nothing to
        // update.
        return true;
    default:
        return false;
    }
}

// May be called repeatedly: the subsystem and the mappings are set up once, while the loop at the
// end runs each time and opens only what is not open yet.
void startControllerDiscovery() {
    InputState& s = state();
    if (!s.controllersStarted) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0) {
            log("Game controllers unavailable: %s", SDL_GetError());
            // The flag stays false, so the next call tries again.
            return;
        }
        s.controllersStarted = true;
        // SDL knows the common controllers; a database file in the search paths adds more. Looked for
        // directly so that its usual absence is not reported as a missing asset.
        for (const std::string& folder : FileUtils::getInstance()->getSearchPaths()) {
            // Joined without a separator, so each search path has to end with its own.
            const std::string database = folder + "gamecontrollerdb.txt";
            if (!std::ifstream(database).good()) {
                continue;
            }
            if (SDL_GameControllerAddMappingsFromFile(database.c_str()) < 0) {
                log("Game controller database \"%s\" could not be read: %s", database.c_str(), SDL_GetError());
            }
            // The first folder that has the file settles it, even when reading the mappings
            // failed.
            break;
        }
    }
    // Each present controller is announced by the device-added event SDL queues for it.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        // SDL reports buttons and axes only for opened controllers, so they are opened now rather
        // than when their event is handled.
        openDevice(i);
    }
}

// Sends no disconnected or touch-ended events; listeners that track controllers or touches are not
// told. Discovery can be started again afterwards.
void resetInput() {
    InputState& s = state();
    for (OpenController& entry : s.controllers) {
        if (entry.handle) {
            // Handles must be closed while the controller subsystem still runs, so this comes
            // before it is shut down below.
            SDL_GameControllerClose(entry.handle);
        }
    }
    s.controllers.clear();
    s.fingers.clear();
    s.mouseDown = false;
    // Undoes only what startControllerDiscovery() did: SDL counts subsystem starts, and an extra
    // quit would take away someone else's.
    if (s.controllersStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        s.controllersStarted = false;
    }
}

} // namespace engine::sdl
