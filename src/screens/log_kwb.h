// The on-screen debug console.
#pragma once

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class LogKWB : public engine::Component {
  ENGINE_COMPONENT(LogKWB)

 public:
  static void AktywujLog();
};
