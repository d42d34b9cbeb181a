#pragma once

#include <SDL.h>

namespace engine::sdl {

/// Translates one SDL event into engine input (keys, touches, controllers) and dispatches it through the
/// director's event dispatcher. Returns true when the event was input this layer handles.
bool handleInputEvent(const SDL_Event& e);

/// Opens the game-controller subsystem and the controllers present; hot-plug keeps the list afterwards.
void startControllerDiscovery();

} // namespace engine::sdl
