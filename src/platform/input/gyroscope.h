// The device's gyroscope as last read. Devices without one report zero rates and
// enabled false.
#pragma once

#include "platform/core/math.h"

namespace engine {

struct Gyroscope {
  bool enabled = false;
  Vector3 rotationRate{0, 0, 0};          // radians per second about the device's axes
  Vector3 rotationRateUnbiased{0, 0, 0};  // the same with the sensor's drift removed
};

}  // namespace engine
