#pragma once

#include <functional>

namespace engine {

/// The thread that runs the frame loop, and the one way for other threads to hand it work. The frame loop
/// claims the calling thread when it starts and gives it up before it tears the director down; between those
/// two moments work handed over runs at the start of the next frame, outside them it is dropped. All of it is
/// safe from any thread at any time.
namespace engine_thread {

/// The calling thread runs the frame loop from now on (the desktop loop and the test harness call it).
void begin();
/// The frame loop is over: work handed over from now on is dropped. The director's teardown calls it too.
void end();
/// Whether a frame loop runs and the calling thread is the one running it.
bool isCurrent();
/// Whether a frame loop runs.
bool isRunning();
/// Queues `work` for the start of the engine thread's next frame. False (and `work` dropped) when no frame
/// loop runs, so nothing is ever run on the calling thread or after the director is gone.
bool post(std::function<void()> work);

} // namespace engine_thread
} // namespace engine
