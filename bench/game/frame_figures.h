// A frame of play on the board ("Gra"): the real game scene with a ten-letter word and
// five distractors (the play benchmark's board), the game's own bundles loaded. Measured
// headless on the null renderer for the CPU time of the game's frame, and drawn by the
// OpenGL backend (Mesa here) at 1280 x 720 for what the renderer asks of the GPU.
#pragma once

#include <string>
#include <vector>

#include "gl_call_counter.h"
#include "platform/render/render_stats.h"

namespace bench {

struct CpuFrames {
  bool ok = false;
  std::string error;
  int cubes = 0;
  std::vector<double> restMs;  // CPU ms per frame, the cubes lying still
  std::vector<double> dragMs;  // CPU ms per frame, a finger dragging on the board
  bool stayedInPlay = true;    // the controller stayed at "Gra" throughout
};

struct GlFrames {
  bool ok = false;
  std::string error;
  std::string renderer;        // the GL version and renderer strings
  std::vector<double> wallMs;  // per frame, waiting for the frame to be drawn
  std::vector<double> cpuMs;   // this thread's CPU per frame
  std::vector<GlCalls> calls;  // per frame
  std::vector<engine::RenderStats> stats;
};

CpuFrames MeasureCpuFrames(int frames);
GlFrames MeasureGlFrames(int frames);

}  // namespace bench
