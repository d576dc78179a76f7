/*
 * Checks how the about screen fills in the game information. The fake host supplies the version,
 * device and year, the screen puts the finished block in place of the mark in its text, and
 * showing it through the manager triggers the work. The replacement happens once, on the first
 * show, so a test that needs several results calls GameInfo directly.
 */
#include "screens/gui_about.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "screens/fake_settings_host.h"
#include "screens/screens_fixture.h"

namespace {

class AboutFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    about = AddScreen<GUI_About>("About");
    about->aboutText =
        engine::Node::Create("aboutText", about->node())->AddComponent<engine::Text>();
    Build();
  }

  void ShowOnce() {
    guis->SetActiveGUI("About", true);
    // The text is read only after a frame, so that the work of the first show is done.
    world.RunFrames(1);
  }

  FakeSettingsHost host;
  GUI_About* about = nullptr;
};

TEST_F(AboutFixture, TheBlockTakesThePlaceOfTheMark) {
  about->aboutText->text = "Made with love.{GAME INFO}Thanks!";
  ShowOnce();
  EXPECT_EQ(about->aboutText->text,
            "Made with love."
            "\n<size=30>VER. 1.4.2 U:0.9.1</size>\n\n "
            "\n<size=30>Model: test\nMemory: 2048 MB</size>\n\n "
            "\n<size=30>(c) 2024-2026 Tessaro. All rights reserved.</size>\n\n "
            "Thanks!");
}

TEST_F(AboutFixture, TheRightsNoticeEndsWithTheCurrentYear) {
  struct Case {
    const char* name;
    int year;
    const char* notice;
  };
  const std::vector<Case> cases = {
      {"first year", 2024, "(c) 2024 Tessaro. All rights reserved."},
      {"later year", 2031, "(c) 2024-2031 Tessaro. All rights reserved."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.year = c.year;
    // The tags around the notice pin both of its ends. When the current year equals the first one,
    // a single year is written instead of a range.
    EXPECT_NE(GUI_About::GameInfo(host).find(std::string("<size=30>") + c.notice + "</size>"),
              std::string::npos);
  }
}

TEST_F(AboutFixture, ATextWithoutTheMarkIsLeftAsItIs) {
  about->aboutText->text = "Made with love.";
  ShowOnce();
  EXPECT_EQ(about->aboutText->text, "Made with love.");
}

TEST_F(AboutFixture, ATextPutInAfterTheFirstShowKeepsItsMark) {
  about->aboutText->text = "A{GAME INFO}";
  ShowOnce();
  guis->SetActiveGUI("About", false);
  about->aboutText->text = "B{GAME INFO}";  // the language switched
  ShowOnce();
  EXPECT_EQ(about->aboutText->text, "B{GAME INFO}");
}

TEST_F(AboutFixture, ShowingTurnsOffTheStartedTutorials) {
  // Clears whatever was counted during set-up, so the 1 below belongs to this show.
  host.turnOffs = 0;
  ShowOnce();
  EXPECT_EQ(host.turnOffs, 1);
}

}  // namespace
