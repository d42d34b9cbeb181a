#pragma once

namespace engine {

namespace detail {
inline bool visibleChangePending = true;
} // namespace detail

/// Notes that something that shows on screen changed: a node's transform, look or place in the tree, a picture,
/// a label's text, a particle, a fade, a scene change, a new drawing surface. The director draws a frame only
/// while a change is pending (engine thread only; it starts pending, so the first frame is drawn).
inline void markVisibleChange() {
    detail::visibleChangePending = true;
}
/// Whether a change is pending since the last drawn frame.
inline bool isVisibleChangePending() {
    return detail::visibleChangePending;
}
/// Called by whoever draws a frame of the whole scene.
inline void clearVisibleChange() {
    detail::visibleChangePending = false;
}

} // namespace engine
