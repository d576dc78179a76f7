// What the settings and information screens (options, logo, about, restart, menu) need
// from the rest of the game: the narrator, the tutorials, the controller's location and
// facts about the build and the device. The controller installs one; with none installed
// the screens skip those steps.
#pragma once

#include <string>
#include <string_view>

#include "game/gdzie_jestesmy.h"

class SettingsHost {
 public:
  // Where the controller is; the stage menu's three states hide the menu's back button.
  using Location = ::GdzieJestesmy;
  enum class DevicePlatform { Desktop, IOS, MacOS, Android };

  virtual ~SettingsHost() = default;

  // The narrator says the named recording.
  virtual void Lektor(std::string_view recording) = 0;
  // Whether a tutorial controller exists at all.
  virtual bool TutorialsExist() const = 0;
  virtual bool IfAnyTutorialIsAnimating() const = 0;
  virtual void TurnOffStartedTutorials() = 0;
  virtual void AllTutorialsSetActive(bool active) = 0;
  virtual Location GdzieJestesmy() const = 0;
  virtual DevicePlatform Platform() const = 0;
  // The game's own version string, e.g. "1.4.2".
  virtual std::string AppVersion() const = 0;
  // The version string of the engine runtime the game runs on.
  virtual std::string EngineVersion() const = 0;
  // The multi-line description of the device the game runs on.
  virtual std::string DeviceReport() const = 0;
  // The current calendar year from the clock.
  virtual int CurrentYear() const = 0;

  static SettingsHost* Get();
  // None uninstalls; the caller keeps the host alive while installed.
  static void Install(SettingsHost* host);
};
