// The tutorials by node name: start, message, passed state, and holding them back while a
// menu screen lies over the game.
#pragma once

#include <string_view>
#include <vector>

#include "board/tutorial.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"

class TutorialController : public engine::Component {
  ENGINE_COMPONENT(TutorialController)

 public:
  // Content: every tutorial, in a fixed order (the stage cubes mark entry 1 passed).
  std::vector<engine::Ref<Tutorial>> tutorials;

  static TutorialController* instance();

  // Switches on the first tutorial of that name; a passed one switches itself off again.
  void StartTutorial(std::string_view name);
  // Calls the operation `message` ("Completed") of the tutorial if it is on; lost if not.
  void Send(std::string_view message, std::string_view name);
  bool IfPassed(std::string_view name);
  // Whether the tutorial is on and its hand is running.
  bool IfTutorialIsAnimating(std::string_view name);
  bool IfAnyIsAnimating();
  // The same as IfAnyIsAnimating, under the name the screens use.
  bool IfAnyTutorialIsAnimating();
  // Switches off every tutorial that is on, and with it the hand.
  void TurnOffStartedTutorials();
  // Switches every tutorial on (or off); passed ones switch themselves off at once.
  void AllTutorialsSetActive(bool active);

  void Awake() override;

 private:
  // The first listed tutorial of that name; warns and returns none when there is none.
  Tutorial* Find(std::string_view name);
};
