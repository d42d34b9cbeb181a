#pragma once

namespace engine {

/// The engine's key codes (the numbering the game handles).
enum KeyCode : int {
    KEY_NONE = 0,
    KEY_ESCAPE = 6, ///< Escape; the Android back key arrives as this code too.
    KEY_LEFT_ARROW = 26,
    KEY_RIGHT_ARROW = 27,
    KEY_UP_ARROW = 28,
    KEY_DOWN_ARROW = 29,
    KEY_DPAD_LEFT = 159, ///< Television remotes.
    KEY_DPAD_RIGHT = 160,
    KEY_DPAD_UP = 161,
    KEY_DPAD_DOWN = 162,
    KEY_DPAD_CENTER = 163,
    KEY_ENTER = 164,
};

/// The engine's game-controller codes: axes and buttons.
enum ControllerCode : int {
    CONTROLLER_AXIS_LEFT_X = 1000, ///< Negative = left.
    CONTROLLER_AXIS_LEFT_Y = 1001, ///< Negative = up, positive = down.
    CONTROLLER_AXIS_RIGHT_X = 1002,
    CONTROLLER_AXIS_RIGHT_Y = 1003,
    CONTROLLER_BUTTON_A = 1004,
    CONTROLLER_BUTTON_B = 1005,
    CONTROLLER_BUTTON_X = 1006,
    CONTROLLER_BUTTON_Y = 1007,
    CONTROLLER_BUTTON_LEFT_SHOULDER = 1008,
    CONTROLLER_BUTTON_RIGHT_SHOULDER = 1009,
    CONTROLLER_DPAD_UP = 1010,
    CONTROLLER_DPAD_DOWN = 1011,
    CONTROLLER_DPAD_LEFT = 1012,
    CONTROLLER_DPAD_RIGHT = 1013,
    CONTROLLER_BUTTON_START = 1014,
    CONTROLLER_BUTTON_SELECT = 1015,
    CONTROLLER_AXIS_LEFT_TRIGGER = 1016,
    CONTROLLER_AXIS_RIGHT_TRIGGER = 1017,
    // Buttons some controllers have beyond the common set; the game does not use them.
    CONTROLLER_BUTTON_GUIDE = 1018,
    CONTROLLER_BUTTON_LEFT_STICK = 1019,
    CONTROLLER_BUTTON_RIGHT_STICK = 1020,
    CONTROLLER_BUTTON_MISC = 1021,
    CONTROLLER_BUTTON_PADDLE1 = 1022,
    CONTROLLER_BUTTON_PADDLE2 = 1023,
    CONTROLLER_BUTTON_PADDLE3 = 1024,
    CONTROLLER_BUTTON_PADDLE4 = 1025,
    CONTROLLER_BUTTON_TOUCHPAD = 1026,
};

} // namespace engine
