// One word slot of a stage's word panel: the word, its key and whether it is solved.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class PanelWord : public engine::Component {
  ENGINE_COMPONENT(PanelWord)

 public:
  std::string wyraz;     // the word as shown
  std::string wyrazKey;  // its picture's and recording's name
  bool ulozone = false;  // solved
};
