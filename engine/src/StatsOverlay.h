#pragma once

#include "engine/Geometry.h"

namespace engine {

class FrameStatistics;
class Renderer;

/// Draws the statistics display in the bottom-left corner of the design area: `frameMs` (the longest frame's
/// main-thread work since the display was last drawn), and the draw calls and quads of the last drawn frame.
/// Built from solid quads (a small block font), so it needs no font file and adds one draw call.
void drawStatisticsOverlay(Renderer& renderer, const Size& design, double frameMs, const FrameStatistics& statistics);

} // namespace engine
