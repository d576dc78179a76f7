// How AddForce and AddTorque treat their vector.
#pragma once

namespace engine {

enum class ForceMode {
  Force = 0,           // newtons, spread over the next step (uses mass)
  Impulse = 1,         // newton-seconds, at once (uses mass)
  VelocityChange = 2,  // metres per second, at once (ignores mass)
  Acceleration = 5,    // metres per second squared over the next step (ignores mass)
};
}  // namespace engine
