#include "content/language_controller.h"

ENGINE_REGISTER(LanguageController, engine::Component) {}

LanguageController* LanguageController::instance() { return nullptr; }
engine::Routine LanguageController::SwitchLanguageCor(std::string) { co_return; }
