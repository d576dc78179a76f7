// The screens' view of the controller; see tessaro_settings_host.h.
#include "game/tessaro_settings_host.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "board/tutorial_controller.h"
#include "game/tessaro.h"
#include "platform/core/format.h"
#include "platform/render/screen.h"

// The controller can disappear while a screen still holds this host, so the methods that use it
// fetch the pointer on each call and fall back to a neutral answer or do nothing.
TessaroSettingsHost::TessaroSettingsHost(Tessaro* tessaro) : tessaro_(tessaro) {}

void TessaroSettingsHost::Lektor(std::string_view recording) {
  if (Tessaro* t = tessaro_.get()) t->Lektor(recording);
}

bool TessaroSettingsHost::TutorialsExist() const {
  return TutorialController::instance() != nullptr;
}

// With no tutorial controller the answer is false, so a caller waiting for animations to end is
// not held up.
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
  return DevicePlatform::Desktop;
}

std::string TessaroSettingsHost::AppVersion() const { return kAppVersion; }

std::string TessaroSettingsHost::EngineVersion() const { return kEngineVersion; }

std::string TessaroSettingsHost::DeviceReport() const {
  // The labels of the diagnostics' device report; the graphics facts are the renderer's
  // to tell and are left out here. The host name is left out on purpose: it often holds
  // a person's name.
  utsname u{};
  const bool haveUname = uname(&u) == 0;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 for a value it cannot tell, which gives 0 here. The product is formed in
  // long long before dividing: 4194304 pages of 4096 bytes make 16384 MB.
  const long long memoryMb =
      pages > 0 && pageSize > 0 ? static_cast<long long>(pages) * pageSize / (1024 * 1024) : 0;
  const std::string machine = haveUname ? u.machine : "unknown";
  std::string report;
  // Each entry begins with its own line break, so the report starts with one and can be appended
  // directly to other text.
  report += "\n[system info]" + std::string(haveUname ? u.sysname : "unknown") + " " + machine;
  report += "\n[type]Desktop";
  report +=
      "\n[os version]" + (haveUname ? std::string(u.sysname) + " " + u.release + " " + u.version
                                    : std::string("unknown"));
  report += "\n[system memory size]" + std::to_string(memoryMb);
  report += "\n[screen]" + std::to_string(engine::Screen::width()) + "x" +
            std::to_string(engine::Screen::height()) + " " +
            engine::ToString(engine::Screen::dpi()) + " dpi";
  // The standard library may return 0 here when the count is unknown.
  report += "\n[processor count]" + std::to_string(std::thread::hardware_concurrency());
  report += "\n[processor type]" + machine;
  // The system name gets a suffix, so "Linux" is reported as "LinuxPlayer".
  report += "\n[platform] " + std::string(haveUname ? u.sysname : "unknown") + "Player";
  return report;
}

int TessaroSettingsHost::CurrentYear() const {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // localtime_r fills the caller's struct rather than a shared static one. tm_year counts from
  // 1900, so 124 becomes 2024.
  localtime_r(&now, &local);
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

// Changes the value in memory only; it reaches the preferences at the next ZapiszStanGry that gets
// past its start-up check.
void TessaroSettingsHost::SetGoldBoxesScore(int value) {
  if (Tessaro* t = tessaro_.get()) t->goldBoxesScore = value;
}

// The view points into the controller's own string, so it must be copied if it is needed after the
// word changes or the controller is destroyed.
std::string_view TessaroSettingsHost::Wyraz() const {
  const Tessaro* t = tessaro_.get();
  return t ? std::string_view(t->wyraz) : std::string_view();
}
