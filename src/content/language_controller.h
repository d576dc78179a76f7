// Switches the game to a language: texts into the screens, words into the stages, the
// alphabets and the voice bundle into the controller.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

class LanguageController : public engine::Component {
  ENGINE_COMPONENT(LanguageController)

 public:
  static LanguageController* instance();

  engine::Routine SwitchLanguageCor(std::string lang);
};
