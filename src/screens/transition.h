// How a screen comes in or goes out. The numbers are the ones stored in the content's
// button bindings, so they must not change.
#pragma once

#include <cstdint>

enum class Transition : std::int32_t {
  Fade = 0,  // alpha over the given duration
  Cut = 1,   // at once
  Zoom = 2,  // scale from or to zero over 0.4 s, with a small overshoot
};
