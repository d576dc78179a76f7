// A stage's word panel on the menu's canvas: one slot per word of the stage.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class PanelWord;

class PanelEtap : public engine::Component {
  ENGINE_COMPONENT(PanelEtap)

 public:
  std::vector<engine::Ref<PanelWord>> words;  // the stage's words, in order
};
