// The controller as the screens see it: the narrator, the tutorials, the location, facts
// about the build and the device (for the settings and about screens) and the counts the
// score display reads and grows. The controller installs one at creation.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ref.h"
#include "screens/gui_score.h"
#include "screens/settings_host.h"

class Tessaro;

class TessaroSettingsHost : public SettingsHost, public GUI_Score::Counts {
 public:
  // The game's own version, shown on the menu and the about screen.
  static constexpr const char* kAppVersion = "1.0.0";
  // The version of the engine layer under the game (src/platform).
  static constexpr const char* kEngineVersion = "1.0";

  explicit TessaroSettingsHost(Tessaro* tessaro);

  // --- SettingsHost ---
  void Lektor(std::string_view recording) override;
  bool TutorialsExist() const override;
  bool IfAnyTutorialIsAnimating() const override;
  void TurnOffStartedTutorials() override;
  void AllTutorialsSetActive(bool active) override;
  Location GdzieJestesmy() const override;
  DevicePlatform Platform() const override;
  std::string AppVersion() const override;
  std::string EngineVersion() const override;
  // The operating system's facts, one labelled line each (no host or user names).
  std::string DeviceReport() const override;
  int CurrentYear() const override;

  // --- GUI_Score::Counts ---
  int Score() const override;
  int GoldBoxesScore() const override;
  void SetGoldBoxesScore(int value) override;
  std::string_view Wyraz() const override;

 private:
  engine::Ref<Tessaro> tessaro_;
};
