// Catchable fireflies above the board on the later stages.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class FireFilies : public engine::Component {
  ENGINE_COMPONENT(FireFilies)
};
