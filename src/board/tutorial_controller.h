// The tutorials by node name: start, message, passed state.
#pragma once

#include <string_view>

#include "platform/core/component.h"
#include "platform/core/type_info.h"

class TutorialController : public engine::Component {
  ENGINE_COMPONENT(TutorialController)

 public:
  static TutorialController* instance();

  void StartTutorial(std::string_view name);
  void Send(std::string_view message, std::string_view name);
  bool IfPassed(std::string_view name);
  bool IfAnyTutorialIsAnimating();
  void TurnOffStartedTutorials();
  void AllTutorialsSetActive(bool active);
};
