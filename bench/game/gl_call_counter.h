// Counts the OpenGL calls the game's renderer makes in a frame: draw calls, state changes
// (and of those the redundant ones, which set what is already set), uniform and buffer
// uploads. The benchmark defines the GL entry points the renderer calls and forwards each
// to the driver's, so the engine needs no hook; only this executable counts.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace bench {

struct GlCalls {
  std::int64_t draws = 0;           // glDrawElements, glDrawArrays
  std::int64_t clears = 0;          // glClear
  std::int64_t stateChanges = 0;    // binds, enables, blend, depth, cull, viewport, ...
  std::int64_t redundantState = 0;  // of those, the ones that set the value already set
  std::int64_t programBinds = 0;    // glUseProgram (part of stateChanges)
  std::int64_t textureBinds = 0;    // glBindTexture (part of stateChanges)
  std::int64_t uniforms = 0;        // glUniform*
  std::int64_t bufferUploads = 0;   // glBufferData
  std::int64_t bufferBytes = 0;
  std::int64_t textureUploads = 0;  // glTexImage2D, glGenerateMipmap
  // The state changes by entry point.
  struct Kind {
    std::int64_t calls = 0;
    std::int64_t redundant = 0;
  };
  std::map<std::string, Kind> byEntryPoint;
};

// The counts since the last Reset (the driver's state is remembered across resets, so a
// frame's first bind of what the last frame left bound counts as redundant).
GlCalls& GlCallCounts();
void ResetGlCallCounts();
// Off: the calls only go through (for timing frames without the counting's own cost); the
// state is still followed. The plain counters (draws, uniforms, ...) keep counting.
void SetGlCallCounting(bool on);

}  // namespace bench
