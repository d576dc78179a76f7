/*
 * Changes the stored mute switches behind the logo's back, shows the logo, and expects its
 * indicators, texts and mixer volumes to follow the store while the store itself stays unchanged.
 */
#include "screens/gui_logo.h"

#include <gtest/gtest.h>

#include "game/prefs.h"
#include "screens/options_fixture.h"

namespace {

TEST_F(OptionsFixture, ShowingTheLogoReappliesTheStoredSwitches) {
  for (const StoredCase& c : kStored) {
    SCOPED_TRACE(c.name);
    guis->SetActiveGUI("Logo", false);
    Prefs::SetBool(Prefs::MusicMuted, c.musicMuted);
    Prefs::SetBool(Prefs::VoiceOverMuted, c.voMuted);
    // -40 is neither the muted level (-80) nor the open one (0), so both outcomes require the show
    // to have moved the volume.
    audio->mixer->SetFloat("Music", -40);
    audio->mixer->SetFloat("SFX", -40);
    audio->mixer->SetFloat("VO", -40);
    guis->SetActiveGUI("Logo", true);
    EXPECT_EQ(MusicIndicator(), c.musicMuted);
    EXPECT_EQ(VOIndicator(), c.voMuted);
    EXPECT_EQ(logo->textMusic->text, c.musicMuted ? "Music off" : "Music on");
    EXPECT_EQ(logo->textVO->text, c.voMuted ? "Voice off" : "Voice on");
    world.RunFor(1.2);
    EXPECT_FLOAT_EQ(Volume("Music"), c.musicMuted ? -80 : 0);
    EXPECT_FLOAT_EQ(Volume("SFX"), c.musicMuted ? -80 : 0);
    EXPECT_FLOAT_EQ(Volume("VO"), c.voMuted ? -80 : 0);
    EXPECT_EQ(Prefs::GetBool(Prefs::MusicMuted), c.musicMuted);
    EXPECT_EQ(Prefs::GetBool(Prefs::VoiceOverMuted), c.voMuted);
  }
}

}  // namespace
