#include "board/hue_rotator.h"

ENGINE_REGISTER(HueRotator, engine::Component) {}
