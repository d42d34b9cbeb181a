#pragma once

namespace rules {

/// The keys of an anchor's x and y in a screen entry of the game data.
struct AnchorKeys {
    const char* x;
    const char* y;
};

} // namespace rules
