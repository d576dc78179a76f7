// A settings host that records what the screens asked of it, installed for one test.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screens/settings_host.h"

// Registers itself as the settings host for as long as it lives. Queries answer from public fields
// that a test may change between calls; commands only add to a list or a counter. Destruction
// installs null rather than an earlier host, so keep one alive at a time.
class FakeSettingsHost : public SettingsHost {
 public:
  FakeSettingsHost() { SettingsHost::Install(this); }
  ~FakeSettingsHost() override { SettingsHost::Install(nullptr); }
  // Destroying a copy would uninstall the host while the original was still in use.
  FakeSettingsHost(const FakeSettingsHost&) = delete;
  FakeSettingsHost& operator=(const FakeSettingsHost&) = delete;

  // Stored as an owned string, since the view need not outlive the call.
  void Lektor(std::string_view recording) override { said.emplace_back(recording); }
  bool TutorialsExist() const override { return tutorialsExist; }
  bool IfAnyTutorialIsAnimating() const override { return animating; }
  void TurnOffStartedTutorials() override { ++turnOffs; }
  void AllTutorialsSetActive(bool active) override { setActiveCalls.push_back(active); }
  Location GdzieJestesmy() const override { return where; }
  DevicePlatform Platform() const override { return platform; }
  std::string AppVersion() const override { return appVersion; }
  std::string EngineVersion() const override { return engineVersion; }
  std::string DeviceReport() const override { return deviceReport; }
  int CurrentYear() const override { return year; }

  std::vector<std::string> said;
  bool tutorialsExist = true;
  bool animating = false;
  int turnOffs = 0;
  std::vector<bool> setActiveCalls;
  Location where = Location::Gra;
  DevicePlatform platform = DevicePlatform::Desktop;
  std::string appVersion = "1.4.2";
  std::string engineVersion = "0.9.1";
  std::string deviceReport = "Model: test\nMemory: 2048 MB";
  int year = 2026;
};
