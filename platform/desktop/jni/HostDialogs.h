#pragma once

#include <jni.h>

/// The host's dialogs as the desktop should see them: belonging to the game window.
namespace HostDialogs {

/// Marks the AWT window `dialog` (displayable, not yet shown) as a transient of the game window, with the
/// game's window class ("lumosprint") and the game window's icon, so the desktop keeps it over the game and
/// groups it with it. Does nothing (one log line) where that cannot be done: no game window, no X display, no
/// AWT native interface.
void dress(JNIEnv* env, jobject dialog);

} // namespace HostDialogs
