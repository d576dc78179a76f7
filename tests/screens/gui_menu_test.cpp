/*
 * Drives the menu screen through the manager and reads the results from its nodes, the world's log
 * and the fake host. The host's location decides whether the back button shows, while its counters
 * record what the menu asks of the tutorials on showing and hiding. Missing store addresses are
 * looked for in the log, on menus made anew for each case.
 */
#include "screens/gui_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "screens/fake_settings_host.h"
#include "screens/screens_fixture.h"

namespace {

class MenuFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    menu = AddScreen<GUI_Menu>("Menu");
    menu->buttonBackToMenu = engine::Node::Create("buttonBackToMenu", menu->node());
    menu->textVersion =
        engine::Node::Create("textVersion", menu->node())->AddComponent<engine::Text>();
    menu->rateGooglePlayURL = "https://play.example/tessaro";
    menu->rateAppleURL = "https://apps.example/tessaro";
    Build();
  }

  // Counts error lines with exactly this text whose context is named "Menu". Warnings and other
  // screens' lines are left out.
  int Errors(const std::string& message) const {
    int n = 0;
    for (const auto& l : world.logs()) {
      if (l.type == engine::LogType::Error && l.message == message && l.contextName == "Menu") ++n;
    }
    return n;
  }

  FakeSettingsHost host;
  GUI_Menu* menu = nullptr;
};

TEST_F(MenuFixture, TheBackButtonShowsOnlyDuringAStage) {
  using L = SettingsHost::Location;
  struct Case {
    const char* name;
    L where;
    bool back;
  };
  const std::vector<Case> cases = {
      {"Inicjalizacja", L::Inicjalizacja, true},
      {"MenuKostki", L::MenuKostki, false},
      {"KostkaMenuNajazd", L::KostkaMenuNajazd, false},
      {"KostkaMenuOdjazd", L::KostkaMenuOdjazd, false},
      {"GraNajazdNaPlansze", L::GraNajazdNaPlansze, true},
      {"Gra", L::Gra, true},
      {"Sukces", L::Sukces, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.where = c.where;
    // Hiding first makes the next call a real activation, in which the button is worked out again
    // from the new location.
    guis->SetActiveGUI("Menu", false);
    guis->SetActiveGUI("Menu", true);
    EXPECT_EQ(menu->buttonBackToMenu->activeSelf(), c.back);
  }
}

TEST_F(MenuFixture, ShowingWritesTheVersionAndTurnsTutorialsOff) {
  for (bool animating : {false, true}) {
    SCOPED_TRACE(animating ? "animating" : "still");
    host.animating = animating;
    host.turnOffs = 0;
    guis->SetActiveGUI("Menu", false);
    guis->SetActiveGUI("Menu", true);
    EXPECT_EQ(menu->textVersion->text, "1.4.2");
    // One call comes with any show and a second is added while a tutorial is animating, which
    // gives 1 when still and 2 when animating.
    EXPECT_EQ(host.turnOffs, animating ? 2 : 1);
  }
}

TEST_F(MenuFixture, HidingMakesTheTutorialsActiveAgainWhenThereAreAny) {
  for (bool exist : {false, true}) {
    SCOPED_TRACE(exist ? "tutorials" : "no tutorials");
    host.tutorialsExist = exist;
    host.setActiveCalls.clear();
    // The screen must be visible first, because hiding an inactive screen does nothing and would
    // record no call.
    guis->SetActiveGUI("Menu", true);
    guis->SetActiveGUI("Menu", false);
    EXPECT_EQ(host.setActiveCalls, exist ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

TEST_F(MenuFixture, MissingStoreAddressesAreReportedOnFirstShow) {
  struct Case {
    const char* name;
    const char* google;
    const char* apple;
    int googleErrors;
    int appleErrors;
  };
  const std::vector<Case> cases = {
      {"both set", "g", "a", 0, 0},
      {"no Google Play", "", "a", 1, 0},
      {"no App Store", "g", "", 0, 1},
      {"neither", "", "", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.ClearLogs();
    // The check belongs to a menu's first show, so a used one would not report again. This one is
    // active from its creation and needs no call to the manager, just a frame.
    GUI_Menu* fresh = AddScreen<GUI_Menu>("Menu");
    fresh->rateGooglePlayURL = c.google;
    fresh->rateAppleURL = c.apple;
    world.RunFrames(1);
    EXPECT_EQ(Errors("rateGooglePlayURL nie jest ustawiony"), c.googleErrors);
    EXPECT_EQ(Errors("rateAppleURL nie jest ustawiony"), c.appleErrors);
    fresh->node()->SetActive(false);
  }
}

}  // namespace
