// The links behind the gate: each waits (for the narrator's question, or 0.2 s), shows the
// gate, and opens its page and stores its flag only when the gate was solved.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screens/gate_fixture.h"

namespace {

// Drives each link through the whole chain: the click, the narrator's question, the wait, the
// gate, and then the page and the stored flag. AllLinks holds what to click and what to expect,
// and the tests run that table with the gate solved, closed or never shown. A solved gate lets
// later links through for kWindow seconds, so a round that needs a locked gate first has to wait
// that out.
class Links : public GateFixture {
 public:
  // The screen carrying the button, shown (a button is pressed on a visible screen).
  GUIplansza* On(const char* screen) { return guis->SetActiveGUI(screen, true); }

 protected:
  struct Link {
    const char* name;
    std::function<void(Links&)> click;
    std::vector<std::string> said;  // what the narrator asks first
    std::string opens;              // the address, or empty
    const char* stored;             // the flag stored a second later, or none
    const char* screen;             // a screen shown instead of a page, or none
  };

  // Rate expects the address Build put on the menu, while Like, MoreGames and DownloadVobo expect
  // the ones from the settings file. The cast to GUI_MyAd holds because Build puts that type on
  // the "MyAd" screen.
  static std::vector<Link> AllLinks() {
    return {
        {"Like",
         [](Links& t) { t.On("Menu")->Like(); },
         {"do_you_like"},
         kSocial,
         Prefs::LikeUsed,
         nullptr},
        {"Rate",
         [](Links& t) { t.On("Menu")->Rate(); },
         {"do_you_like"},
         "https://play.example/tessaro",
         Prefs::RateClicked,
         nullptr},
        {"Share", [](Links& t) { t.On("Menu")->Share(); }, {}, "", nullptr, "Share"},
        {"MoreGames",
         [](Links& t) { t.On("Options")->MoreGames(); },
         {"more_games"},
         kDeveloper,
         nullptr,
         nullptr},
        {"DownloadVobo",
         [](Links& t) { static_cast<GUI_MyAd*>(t.On("MyAd"))->DownloadVobo(); },
         {},
         kVoboSetting,
         Prefs::MyAdClicked,
         nullptr},
    };
  }
};

TEST_F(Links, EachLinkOpensItsPageOnlyThroughASolvedGate) {
  for (const Link& link : AllLinks()) {
    SCOPED_TRACE(link.name);
    // Outlasts the window opened by the previous link's solving; inside it the gate would close at
    // once and UntilGateShows could miss it.
    world.RunFor(kWindow + 1);
    opened.clear();
    host.said.clear();
    link.click(*this);
    // Checked before any frame runs, so the question has to be asked within the click itself.
    EXPECT_EQ(host.said, link.said);
    EXPECT_NEAR(UntilGateShows(), 0.2, 0.021) << "no recording: only the 0.2 s";
    EXPECT_TRUE(opened.empty());
    Solve();
    // Stops just after the gate hides, late enough for the page but too early for the flag.
    world.RunFor(GUI_ParentalGate::HideDelay + 0.1);
    ASSERT_FALSE(Shown("ParentalGate"));
    if (!link.opens.empty()) {
      EXPECT_EQ(opened, std::vector<std::string>{link.opens});
    } else {
      EXPECT_TRUE(opened.empty());
    }
    if (link.screen) {
      EXPECT_TRUE(Shown(link.screen));
    }
    if (link.stored) {
      // The flag must still be unset 0.1 s after the hiding and set at 1.1 s. Each link has its
      // own flag, so earlier rounds cannot disturb this.
      EXPECT_FALSE(Prefs::GetBool(link.stored));
      world.RunFor(1);
      EXPECT_TRUE(Prefs::GetBool(link.stored));
    }
  }
}

// No wait for the window is needed between rounds, because no gate is ever solved here.
TEST_F(Links, AGateClosedWithoutSolvingOpensAndStoresNothing) {
  for (const Link& link : AllLinks()) {
    SCOPED_TRACE(link.name);
    opened.clear();
    link.click(*this);
    ASSERT_GT(UntilGateShows(), 0);
    gate->Close();
    // Longer than the solved path takes to open its page and store its flag, so a late effect
    // would be caught.
    world.RunFor(GUI_ParentalGate::HideDelay + 1.5);
    EXPECT_TRUE(opened.empty());
    if (link.stored) {
      EXPECT_FALSE(Prefs::GetBool(link.stored));
    }
    if (link.screen) {
      EXPECT_FALSE(Shown(link.screen));
    }
  }
}

TEST_F(Links, TwoLinksWithinTheWindowNeedOneSolving) {
  On("Menu")->Like();
  ASSERT_GT(UntilGateShows(), 0);
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 1.1);
  ASSERT_EQ(opened.size(), 1u);
  // Only a few seconds after the solving, far inside the 30 s window. The 0.4 s that follow cover
  // the 0.2 s wait before the gate.
  On("Options")->MoreGames();
  // The second gate closes in the frame it opens and the page follows without a puzzle.
  world.RunFor(0.4);
  EXPECT_FALSE(Shown("ParentalGate"));
  EXPECT_EQ(opened, (std::vector<std::string>{kSocial, kDeveloper}));
  EXPECT_TRUE(world.HasLog("Parental Gate jest odblokowany - przedluzamy sesje"));
}

TEST_F(Links, AGateShownAfterItsWindowIsLockedAgain) {
  On("Menu")->Like();
  ASSERT_GT(UntilGateShows(), 0);
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 1.1);
  // Counted from after the gate has hidden, so the window is over whether it began at the solving
  // or at the hiding.
  world.RunFor(kWindow + 1);
  opened.clear();
  On("Menu")->Rate();
  ASSERT_GT(UntilGateShows(), 0);
  // An unlocked gate would have closed in its opening frame, so still being up after half a second
  // means it is locked.
  world.RunFor(0.5);
  EXPECT_TRUE(Shown("ParentalGate")) << "locked: waits for the three buttons";
  gate->Close();
  world.RunFor(1.5);
  EXPECT_TRUE(opened.empty());
  EXPECT_FALSE(Prefs::GetBool(Prefs::RateClicked));
}

TEST_F(Links, WithoutNetworkNoGateShowsAndNothingOpens) {
  engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
  for (const Link& link : AllLinks()) {
    SCOPED_TRACE(link.name);
    link.click(*this);
    // The 1.5 s limit is well beyond the usual 0.2 s wait, so the -1 means the gate was held back,
    // not merely late.
    EXPECT_LT(UntilGateShows(1.5), 0);
    EXPECT_TRUE(Shown("No Internet"));
    // Hidden again so that the next link has to bring the notice up itself.
    guis->SetActiveGUI("No Internet", false);
  }
  world.RunFor(1.5);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(world.CountEvents("UnlockParentalGate"), 0);
}

TEST_F(Links, LikeRateAndMoreGamesWaitForTheNarratorsQuestion) {
  NarratorLasts(1.5);
  struct Case {
    const char* name;
    std::function<void()> click;
    double wait;
  };
  // With a 1.5 s recording, the links that ask a question wait 1.5 + 0.2 = 1.7 s. Share and
  // DownloadVobo ask nothing, so they keep to 0.2 s although the same recording is still set.
  const std::vector<Case> cases = {
      {"Like", [&] { On("Menu")->Like(); }, 1.7},
      {"Rate", [&] { On("Menu")->Rate(); }, 1.7},
      {"MoreGames", [&] { On("Options")->MoreGames(); }, 1.7},
      {"Share", [&] { On("Menu")->Share(); }, 0.2},
      {"DownloadVobo", [&] { static_cast<GUI_MyAd*>(On("MyAd"))->DownloadVobo(); }, 0.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.click();
    EXPECT_NEAR(UntilGateShows(), c.wait, 0.021);
    gate->Close();
    world.RunFrames(2);
  }
}

TEST_F(Links, TheRateLinkFallsBackOnTheSettingsAddress) {
  // With the menu's own address empty, the one from settings.json is expected.
  menu->rateGooglePlayURL.clear();
  On("Menu")->Rate();
  ASSERT_GT(UntilGateShows(), 0);
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 0.1);
  EXPECT_EQ(opened, std::vector<std::string>{kRateSetting});
}

TEST_F(Links, APageThatDoesNotOpenIsNotCountedAsVisited) {
  struct Case {
    const char* name;
    std::function<void()> blank;  // takes the link's address away
    std::function<void()> click;
    const char* stored;
  };
  // Each case puts in an address that must be refused instead of an empty one, since an empty Rate
  // address would fall back on the settings and open a valid page.
  const std::vector<Case> cases = {
      {"Rate, refused address", [&] { menu->rateGooglePlayURL = "file:///etc/passwd"; },
       [&] { On("Menu")->Rate(); }, Prefs::RateClicked},
      {"Vobo, refused address", [&] { myAd->voboGooglePlayURL = "javascript:alert(1)"; },
       [&] { static_cast<GUI_MyAd*>(On("MyAd"))->DownloadVobo(); }, Prefs::MyAdClicked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.blank();
    world.RunFor(kWindow + 1);
    c.click();
    ASSERT_GT(UntilGateShows(), 0);
    Solve();
    // Past the moment a successful visit would have stored its flag.
    world.RunFor(GUI_ParentalGate::HideDelay + 1.2);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(Prefs::GetBool(c.stored));
  }
  // The opener itself failing counts the same.
  engine::UrlOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
  world.RunFor(kWindow + 1);
  // Like has a valid address, so only the launcher's false can keep its flag unset.
  On("Menu")->Like();
  ASSERT_GT(UntilGateShows(), 0);
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 1.2);
  EXPECT_FALSE(Prefs::GetBool(Prefs::LikeUsed));
}

}  // namespace
