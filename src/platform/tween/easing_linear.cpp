// Constant speed: the default curve of every tween.
#include "platform/tween/easing_curves.h"

namespace engine::easing {

float Linear(float t) { return t; }

}  // namespace engine::easing
