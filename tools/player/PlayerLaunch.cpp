// The end-to-end variant of the game library: the shipped library plus the scripted player, switched on here
// before the frame loop starts. Only this variant reads the test switches.

#include "GameRunner.h"
#include "TestControl.h"

#include <cstdlib>
#include <string>

namespace {

// "LUMO_FIXED_STEP" set (and not "0"): every frame advances by exactly the frame interval, as fast as the
// machine goes.
bool fixedStepRequested() {
    const char* fixedStep = std::getenv("LUMO_FIXED_STEP");
    return fixedStep && *fixedStep && std::string(fixedStep) != "0";
}

void launch(engine::DesktopLoopOptions& options) {
    TestControl::installFromEnvironment();
    options.fixedStep = fixedStepRequested();
    // Such runs look at the screen now and then: a frame in 30 (half a second of game time) is drawn, so a run
    // takes seconds and the offscreen renderer holds few frames.
    if (options.fixedStep) {
        options.drawEveryNthFrame = 30;
    }
}

// Runs when the host loads the library, before any of its native methods.
[[maybe_unused]] const bool installed = (GameRunner::setLaunchHook(launch), true);

} // namespace
