#include "board/tutorial_controller.h"

ENGINE_REGISTER(TutorialController, engine::Component) {}

TutorialController* TutorialController::instance() { return nullptr; }
void TutorialController::StartTutorial(std::string_view) {}
void TutorialController::Send(std::string_view, std::string_view) {}
bool TutorialController::IfPassed(std::string_view) { return false; }
bool TutorialController::IfAnyTutorialIsAnimating() { return false; }
void TutorialController::TurnOffStartedTutorials() {}
void TutorialController::AllTutorialsSetActive(bool) {}
