// A stage's cube in the stage menu: tapped, it enters its stage.
#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class Etap;

class KostkaMenu : public engine::Component {
  ENGINE_COMPONENT(KostkaMenu)

 public:
  engine::Ref<Etap> etap;  // the stage it opens
};
