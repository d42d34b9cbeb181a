#include "ending/CelebrationScript.h"

#include "engine/Node.h"

#include <algorithm>
#include <string>

CelebrationScript::CelebrationScript(engine::Node* layer) : layer_(layer) {}

void CelebrationScript::after(float delay, const char* name, std::function<void()> step) {
    // A timer fires on the first frame at or after its time; without this every link of a chain would add that
    // frame's wait.
    const double lag = lag_;
    const float wait = static_cast<float>(std::max(0.0, static_cast<double>(delay) - lag));
    // Each timer has a key of its own: a step scheduled again before it ran must not replace the pending one.
    const std::string key = std::string(name) + "#" + std::to_string(++timers_);
    layer_->scheduleOnce(
        [this, lag, delay, step = std::move(step)](float since) {
            lag_ = lag + static_cast<double>(since) - static_cast<double>(delay);
            step();
        },
        wait, key);
}
