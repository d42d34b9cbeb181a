#include "sdl/SdlInput.h"

namespace engine::sdl {

bool handleInputEvent(const SDL_Event&) {
    return false;
}

void startControllerDiscovery() {}

} // namespace engine::sdl
