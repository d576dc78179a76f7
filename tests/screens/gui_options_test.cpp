/*
 * Exercises the music and voice switches and the rest of the options screen. A toggle goes from
 * the options to the store, the mixer and the logo's indicator, so the tests look at all of them
 * after one call. Volumes and the hiding of the indicator take time, which is why the world is run
 * forward between checks. Tests about platforms, tutorials and the restart popup build a fake host
 * first; constructing it is enough for the screens to find it.
 */
#include "screens/gui_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/prefs.h"
#include "screens/fake_settings_host.h"
#include "screens/gui_logo.h"
#include "screens/options_fixture.h"

namespace {

TEST_F(OptionsFixture, MusicToggleTwiceRestoresVolumeAndStoreAndHidesIndicatorTwoSecondsLater) {
  options->MusicToggle();
  EXPECT_TRUE(Prefs::GetBool(Prefs::MusicMuted));
  EXPECT_TRUE(MusicIndicator());
  EXPECT_EQ(options->iconMusic->sprite.get(), options->spriteMusicOff.get());
  EXPECT_EQ(options->textMusic->text, "Music off");
  // The logo has no sprites of its own in this check: the options screen hands it the same sprite
  // that its own icon uses.
  EXPECT_EQ(logo->imageMusic->sprite.get(), options->spriteMusicOff.get());
  EXPECT_EQ(logo->textMusic->text, "Music off");
  world.RunFor(1.2);
  EXPECT_FLOAT_EQ(Volume("Music"), -80);
  EXPECT_FLOAT_EQ(Volume("SFX"), -80);
  EXPECT_FLOAT_EQ(Volume("VO"), 0);  // the narrator is switched on its own

  options->MusicToggle();
  EXPECT_FALSE(Prefs::GetBool(Prefs::MusicMuted));
  EXPECT_EQ(logo->imageMusic->sprite.get(), options->spriteMusicOn.get());
  EXPECT_EQ(logo->textMusic->text, "Music on");
  // The indicator is still there 1.5 s after switching on and gone at 1.5 + 0.7 = 2.2 s, which
  // brackets the 2 s limit.
  world.RunFor(1.5);
  EXPECT_TRUE(MusicIndicator()) << "the 'on' state shows for 2 s";
  EXPECT_FLOAT_EQ(Volume("Music"), 0);
  EXPECT_FLOAT_EQ(Volume("SFX"), 0);
  world.RunFor(0.7);
  EXPECT_FALSE(MusicIndicator());
}

TEST_F(OptionsFixture, VoiceToggleTwiceRestoresVolumeAndStoreAndHidesIndicatorTwoSecondsLater) {
  options->VOToggle();
  EXPECT_TRUE(Prefs::GetBool(Prefs::VoiceOverMuted));
  EXPECT_TRUE(VOIndicator());
  EXPECT_EQ(options->iconVO->sprite.get(), options->spriteVOoff.get());
  EXPECT_EQ(logo->textVO->text, "Voice off");
  world.RunFor(1.2);
  EXPECT_FLOAT_EQ(Volume("VO"), -80);
  // The reverse of the music test: muting the voice must leave the music volume open.
  EXPECT_FLOAT_EQ(Volume("Music"), 0);

  options->VOToggle();
  EXPECT_FALSE(Prefs::GetBool(Prefs::VoiceOverMuted));
  EXPECT_EQ(logo->imageVO->sprite.get(), options->spriteVOon.get());
  world.RunFor(1.5);
  EXPECT_TRUE(VOIndicator());
  EXPECT_FLOAT_EQ(Volume("VO"), 0);
  world.RunFor(0.7);
  EXPECT_FALSE(VOIndicator());
}

// Muting again within 2 s of switching on cancels the pending hide.
TEST_F(OptionsFixture, MutingAgainWithinTwoSecondsKeepsTheIndicator) {
  struct Case {
    const char* name;
    std::function<void()> toggle;
    std::function<bool()> indicator;
  };
  const std::vector<Case> cases = {
      {"music", [this] { options->MusicToggle(); }, [this] { return MusicIndicator(); }},
      {"voice", [this] { options->VOToggle(); }, [this] { return VOIndicator(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.toggle();  // off
    c.toggle();  // on: hide in 2 s
    world.RunFor(1);
    // The hide was due at 2 s and this mute comes at 1 s. The check below is made at 3 s, a full
    // second after an uncancelled hide would have struck.
    c.toggle();  // off again
    world.RunFor(2);
    EXPECT_TRUE(c.indicator());
    c.toggle();  // on, to leave it as found
    // Lets the last hide finish, so the next case does not start with one pending.
    world.RunFor(2.2);
    EXPECT_FALSE(c.indicator());
  }
}

TEST_F(OptionsFixture, ShowingTheOptionsReappliesTheStoredSwitches) {
  for (const StoredCase& c : kStored) {
    SCOPED_TRACE(c.name);
    guis->SetActiveGUI("Options", false);
    // The switches are stored while the screen is hidden and no toggle is called, so the show
    // alone has to bring texts, icons and volumes into line.
    Prefs::SetBool(Prefs::MusicMuted, c.musicMuted);
    Prefs::SetBool(Prefs::VoiceOverMuted, c.voMuted);
    guis->SetActiveGUI("Options", true);
    EXPECT_EQ(options->textMusic->text, c.musicMuted ? "Music off" : "Music on");
    EXPECT_EQ(options->iconVO->sprite.get(),
              (c.voMuted ? options->spriteVOoff : options->spriteVOon).get());
    world.RunFor(1.2);
    EXPECT_FLOAT_EQ(Volume("Music"), c.musicMuted ? -80 : 0);
    EXPECT_FLOAT_EQ(Volume("VO"), c.voMuted ? -80 : 0);
  }
}

TEST_F(OptionsFixture, TheSwitchesLogAsTheyGo) {
  world.ClearLogs();
  options->MusicOff();
  options->MusicOn();
  options->VoiceOverOff();
  options->VoiceOverOn();
  std::vector<std::string> lines;
  for (const auto& l : world.logs()) lines.push_back(l.message);
  // The whole log since the clearing is compared, so an extra line or a changed order fails as
  // well.
  EXPECT_EQ(lines,
            (std::vector<std::string>{"MusicToggle: wylacz dzwiek", "MusicToggle: wlacz dzwiek",
                                      "VoiceOverOff", "VoiceOverOn"}));
}

// One platform and what the options show on it: the three flags tell whether that button stays
// visible, and logsIOS whether the line "IOS" is written.
struct PlatformCase {
  const char* name;
  SettingsHost::DevicePlatform platform;
  bool iCloud;
  bool logout;
  bool achievements;
  bool logsIOS;
};

TEST_F(OptionsFixture, PlatformHidesTheServicesItHasNot) {
  using P = SettingsHost::DevicePlatform;
  // iOS and macOS behave alike here. Android differs from them in keeping the achievements button
  // and in not logging.
  const std::vector<PlatformCase> cases = {
      {"desktop", P::Desktop, true, true, true, false},
      {"iOS", P::IOS, false, false, false, true},
      {"macOS", P::MacOS, false, false, false, true},
      {"Android", P::Android, false, false, true, false},
  };
  for (const PlatformCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSettingsHost host;
    host.platform = c.platform;
    guis->SetActiveGUI("Options", false);
    // Switched on by hand before each show, so a hidden button is the work of this show and not
    // left over from the previous platform.
    for (auto* b :
         {&options->buttonICloudLoad, &options->buttonLogout, &options->buttonAchievements}) {
      (*b)->SetActive(true);
    }
    world.ClearLogs();
    guis->SetActiveGUI("Options", true);
    EXPECT_EQ(options->buttonICloudLoad->activeSelf(), c.iCloud);
    EXPECT_EQ(options->buttonLogout->activeSelf(), c.logout);
    EXPECT_EQ(options->buttonAchievements->activeSelf(), c.achievements);
    bool loggedIOS = false;
    for (const auto& l : world.logs()) loggedIOS = loggedIOS || l.message == "IOS";
    EXPECT_EQ(loggedIOS, c.logsIOS);
  }
}

TEST_F(OptionsFixture, OpeningTurnsOffTutorialsOnlyWhileOneIsAnimating) {
  for (bool animating : {false, true}) {
    SCOPED_TRACE(animating ? "animating" : "still");
    FakeSettingsHost host;
    host.animating = animating;
    guis->SetActiveGUI("Options", false);
    guis->SetActiveGUI("Options", true);
    // Unlike the menu, the options make no call at all when nothing is animating.
    EXPECT_EQ(host.turnOffs, animating ? 1 : 0);
  }
}

TEST_F(OptionsFixture, ShowRestartPopupSaysTheQuestionAndShowsThePopup) {
  FakeSettingsHost host;
  guis->SetActiveGUI("Restart Popup", false);
  options->ShowRestartPopup();
  EXPECT_EQ(host.said, (std::vector<std::string>{"start_from_the_begining"}));
  EXPECT_TRUE(guis->isActiveGUI("Restart Popup"));
  EXPECT_EQ(host.turnOffs, 1) << "the popup turns the started tutorials off";
}

}  // namespace
