// The ears of the scene. Every sound is 2D, so where the listener stands does not change
// what is heard; its volume scales everything, as the device's master volume.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

namespace engine {

class AudioListener : public Component {
  ENGINE_COMPONENT(AudioListener)

 public:
  static float volume;  // 0..1, every source
};

}  // namespace engine
