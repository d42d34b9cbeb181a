#pragma once

#include <SDL.h>

namespace engine::sdl {

/// Translates one SDL event into engine input and dispatches it through the director's event dispatcher:
/// keys (to the engine's key codes), mouse and finger touches (to design coordinates through the director's
/// view) and game controllers (hot-plug, buttons, axes). Returns true when the event was input it handled.
bool handleInputEvent(const SDL_Event& e);

/// Starts SDL's game-controller subsystem (with "gamecontrollerdb.txt" from the search paths when present)
/// and opens the controllers present; hot-plug events keep the list afterwards. Safe to call repeatedly.
void startControllerDiscovery();

/// The engine key code for an SDL key: Escape and AC Back 6, arrows 26..29, Return and keypad Enter 164;
/// letters 65..90, digits 48..57, space 32, keypad digits 100..109, F1..F12 116..127 and a few editing keys
/// below 32; any other key 2000 + its scancode, so that every key has a code of its own.
int keyCodeFor(SDL_Keycode key, SDL_Scancode scancode);

/// The engine controller code for an SDL game-controller button or axis (-1 when there is none).
int controllerButtonCodeFor(int sdlButton);
int controllerAxisCodeFor(int sdlAxis);
/// SDL's axis range (-32768..32767; triggers 0..32767) to -1..1.
float axisValueFor(Sint16 value);

/// Closes the opened controllers and forgets the touches in progress (tests start afresh with it).
void resetInput();

} // namespace engine::sdl
