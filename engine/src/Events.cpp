/*
 * Stores a controller's axis values and creates autoreleased event listeners, which live on only
 * if something retains them, as registering with the dispatcher does.
 */
#include "engine/Events.h"

#include "engine/InputCodes.h"

namespace engine {

namespace {
constexpr int kAxisCount = sizeof(Controller::axes_) / sizeof(Controller::axes_[0]);
}

float Controller::getAxisValue(int axisCode) const {
    // Codes count from CONTROLLER_AXIS_LEFT_X: that code plus 2 is slot 2. Codes outside the array
    // read as 0, and setAxisValue() ignores them.
    const int index = axisCode - CONTROLLER_AXIS_LEFT_X;
    if (index < 0 || index >= kAxisCount) {
        return 0.f;
    }
    return axes_[index];
}

void Controller::setAxisValue(int axisCode, float value) {
    const int index = axisCode - CONTROLLER_AXIS_LEFT_X;
    if (index < 0 || index >= kAxisCount) {
        return;
    }
    axes_[index] = value;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createAutoreleased<EventListenerKeyboard>();
}

EventListenerController* EventListenerController::create() {
    return createAutoreleased<EventListenerController>();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

} // namespace engine
