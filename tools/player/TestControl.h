#pragma once

#include <string>
#include <vector>

/// A scripted player for end-to-end runs, enabled only by the environment variable "LUMO_TEST_CONTROL"
/// (the path of a script file). Each frame, on the engine thread, it carries out the script one step at a
/// time and logs what it does and every scene change, each line starting with "test-control:".
///
/// Script lines (blank lines and lines starting with '#' are skipped):
///   wait-scene NAME [SECONDS]   until the running scene is of class NAME (default limit 120 s of game time)
///   wait SECONDS                let game time pass
///   key CODE                    press, then release on the next frame, an engine key code
///   controller CODE             a controller button down, then up on the next frame
///   axis CODE VALUE             a controller stick moves to VALUE
///   touch X Y                   a finger down and, on the next frame, up at a design point
///   touch-level N               a touch on the centre of level button N of the main menu
///   answer touch|keys|controller [SECONDS]
///                               when the answer buttons take answers, choose the right one: by a touch, by
///                               arrow keys and Enter, or by the controller's D-pad and button A
///   touch-icon N                a touch on the centre of icon N of the main menu's second menu
///   touch-frame NAME [SECONDS]  a touch on the front-most item that takes touches and shows frame NAME at rest
///                               (waiting up to SECONDS for one, default 120)
///   expect-frame NAME           an item that takes touches shows frame NAME at rest, else the run fails
///   wait-overlay CLASS|none [SECONDS]
///                               until the main menu's open overlay is of class CLASS, or none is open
///   expect-setting KEY VALUE    the stored user setting KEY reads VALUE (an integer; true is 1), or "absent"
///   time-log TEXT               from now on every log line holding TEXT is followed by
///                               "test-control: TEXT at SECONDS s" with the game time
///   exit                        ends the process with status 0
///   close                       ends the frame loop as closing the window does (the scenes then go)
///   log TEXT                    writes TEXT to the log
/// A wait that runs out, or a line it cannot read, logs the reason and ends the process with status 3.
class TestControl {
public:
    /// Reads the script named by "LUMO_TEST_CONTROL" and starts it; does nothing when the variable is unset.
    /// Call once on the engine thread after the director exists.
    static void installFromEnvironment();

    /// Parses `text` into steps; false (with `error` set) for a line it cannot read.
    struct Step {
        std::string verb;
        std::vector<std::string> args;
        int line = 0;
    };
    static bool parse(const std::string& text, std::vector<Step>& steps, std::string& error);
};
