// The screens' view of the controller; see tessaro_settings_host.h.
#include "game/tessaro_settings_host.h"

#include <chrono>
#include <ctime>

#include "board/tutorial_controller.h"
#include "game/tessaro.h"
#include "util/extensions.h"

// Passes the screens' requests on to the controller and the tutorial controller, and answers
// questions about the build, the device and the date itself. The controller is held through a Ref
// that each forwarding call tests afresh: once it is gone, reads give neutral values such as 0 and
// writes do nothing. The tutorial controller is not kept but looked up on each call, with the same
// tolerance for its absence.
TessaroSettingsHost::TessaroSettingsHost(Tessaro* tessaro) : tessaro_(tessaro) {}

void TessaroSettingsHost::Lektor(std::string_view recording) {
  if (Tessaro* t = tessaro_.get()) t->Lektor(recording);
}

bool TessaroSettingsHost::TutorialsExist() const {
  return TutorialController::instance() != nullptr;
}

bool TessaroSettingsHost::IfAnyTutorialIsAnimating() const {
  TutorialController* tc = TutorialController::instance();
  return tc && tc->IfAnyTutorialIsAnimating();
}

void TessaroSettingsHost::TurnOffStartedTutorials() {
  if (TutorialController* tc = TutorialController::instance()) tc->TurnOffStartedTutorials();
}

void TessaroSettingsHost::AllTutorialsSetActive(bool active) {
  if (TutorialController* tc = TutorialController::instance()) tc->AllTutorialsSetActive(active);
}

SettingsHost::Location TessaroSettingsHost::GdzieJestesmy() const {
  const Tessaro* t = tessaro_.get();
  return t ? t->gdzieJestesmy : Location::Inicjalizacja;
}

SettingsHost::DevicePlatform TessaroSettingsHost::Platform() const {
  // A fixed answer; the system is not asked.
  return DevicePlatform::Desktop;
}

std::string TessaroSettingsHost::AppVersion() const { return kAppVersion; }

std::string TessaroSettingsHost::EngineVersion() const { return kEngineVersion; }

std::string TessaroSettingsHost::DeviceReport() const {
  // The diagnostics' whole device report, as the log carries it.
  return Extensions::GetSystemInfo();
}

int TessaroSettingsHost::CurrentYear() const {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // The reentrant form fills the local struct instead of a buffer shared between threads.
  localtime_r(&now, &local);
  // tm_year counts from 1900, so 125 stands for 2025.
  return local.tm_year + 1900;
}

int TessaroSettingsHost::Score() const {
  const Tessaro* t = tessaro_.get();
  return t ? t->score : 0;
}

int TessaroSettingsHost::GoldBoxesScore() const {
  const Tessaro* t = tessaro_.get();
  return t ? t->goldBoxesScore : 0;
}

void TessaroSettingsHost::SetGoldBoxesScore(int value) {
  if (Tessaro* t = tessaro_.get()) t->goldBoxesScore = value;
}

std::string_view TessaroSettingsHost::Wyraz() const {
  const Tessaro* t = tessaro_.get();
  // The view points into the controller's own string, so it must not be kept past a change of the
  // word.
  return t ? std::string_view(t->wyraz) : std::string_view();
}
