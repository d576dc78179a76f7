// The tutorial registry: starting by name, passed tutorials switching themselves off, the
// menus holding running hands back, and names it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/tutorial_fixture.h"

namespace {

using Registry = TutorialFixture;

// The passed state must be known while all four tutorials are still off, and the field and the
// registry's answer by name must agree. Only the name given to Build may come out as passed.
TEST_F(Registry, EveryTutorialStartsOffWithItsStoredPassedState) {
  Build({"TutorialKostkaMenu"});
  for (const Tutorial* t : std::vector<const Tutorial*>{touch, kostkaMenu, drag, hint}) {
    SCOPED_TRACE(t->node()->name);
    EXPECT_FALSE(On(t));
    EXPECT_EQ(t->passed, t == kostkaMenu);
    EXPECT_EQ(registry->IfPassed(t->node()->name), t == kostkaMenu);
  }
}

TEST_F(Registry, APassedTutorialStartedAgainSwitchesItselfOffAtOnce) {
  Build({"TutorialKostkaNaPlanszy"});
  registry->StartTutorial("TutorialKostkaNaPlanszy");
  EXPECT_FALSE(On(drag));
  // From here on the drag hand has what it otherwise waits for: play has begun, the word has empty
  // fields, and 7 s is more than its 5 s delay. Only the passed state can be keeping it off.
  game->gdzieJestesmy = GdzieJestesmy::Gra;
  LayOutWord("KOT");
  world.RunFor(7);
  EXPECT_FALSE(On(drag));
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(registry->IfAnyIsAnimating());
}

// Completed has to reach a tutorial that is switched on. It then sets the passed state both in
// memory and in Prefs, under the tutorial's own name, which is the key Build writes for tutorials
// passed before.
TEST_F(Registry, CompletedIsStoredLoggedAndSwitchesTheHandOff) {
  Build();
  registry->StartTutorial("TutorialKostkaMenu");
  world.RunFrames(2);
  ASSERT_TRUE(registry->IfTutorialIsAnimating("TutorialKostkaMenu"));
  ASSERT_TRUE(OverlayShown());
  registry->Send("Completed", "TutorialKostkaMenu");
  EXPECT_TRUE(world.HasLog("tutorial TutorialKostkaMenu zaliczony"));
  EXPECT_TRUE(Prefs::GetBool("TutorialKostkaMenu"));
  EXPECT_TRUE(registry->IfPassed("TutorialKostkaMenu"));
  EXPECT_FALSE(On(kostkaMenu));
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(registry->IfAnyIsAnimating());
}

// The tutorial is known but was never started, so the message changes neither the passed state in
// memory nor the stored one, and nothing is logged.
TEST_F(Registry, CompletedSentToATutorialThatIsOffIsLost) {
  Build();
  registry->Send("Completed", "TutorialPolePodpowiedz");
  EXPECT_FALSE(registry->IfPassed("TutorialPolePodpowiedz"));
  EXPECT_FALSE(Prefs::GetBool("TutorialPolePodpowiedz"));
  EXPECT_FALSE(world.HasLog("zaliczony"));
}

TEST_F(Registry, AnUnknownNameIsReportedAndAnsweredWithNo) {
  Build();
  struct Case {
    const char* name;
    // For StartTutorial and Send the false is a fixed filler that lets all four calls share one
    // loop; what counts for them is the warning.
    std::function<bool()> call;  // the query's answer (operations answer false)
  };
  const std::vector<Case> cases = {
      {"StartTutorial",
       [&] {
         registry->StartTutorial("TutorialNieMa");
         return false;
       }},
      {"Send",
       [&] {
         registry->Send("Completed", "TutorialNieMa");
         return false;
       }},
      {"IfPassed", [&] { return registry->IfPassed("TutorialNieMa"); }},
      {"IfTutorialIsAnimating", [&] { return registry->IfTutorialIsAnimating("TutorialNieMa"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.ClearLogs();
    EXPECT_FALSE(c.call());
    // The logs are cleared for each case, so exactly one warning per call is required.
    ASSERT_EQ(world.CountLogs("Nie ma tutoriala o nazwie: TutorialNieMa"), 1);
    EXPECT_EQ(world.logs().back().type, engine::LogType::Warning);
    // The context is the name of the node that carries the registry.
    EXPECT_EQ(world.logs().back().contextName, "Tutorials");
  }
  // An unknown name must not switch on some other tutorial either.
  for (const Tutorial* t : std::vector<const Tutorial*>{touch, kostkaMenu, drag, hint}) {
    EXPECT_FALSE(On(t));
  }
}

TEST_F(Registry, AMenuHidesARunningHandAndClosingItBringsTheUnpassedBack) {
  Build({"TutorialTouchController"});
  registry->StartTutorial("TutorialKostkaMenu");
  world.RunFor(0.5);
  ASSERT_TRUE(registry->IfAnyTutorialIsAnimating());
  ASSERT_TRUE(OverlayShown());

  // What the menu screen does when it opens, and when it closes.
  menuScreen->node()->SetActive(true);
  registry->TurnOffStartedTutorials();
  EXPECT_FALSE(On(kostkaMenu));
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(registry->IfAnyIsAnimating());
  menuScreen->node()->SetActive(false);
  // This switches on every tutorial, including drag and hint, which were never started. The passed
  // one then turns itself off again.
  registry->AllTutorialsSetActive(true);
  EXPECT_FALSE(On(touch)) << "passed: switches itself off";
  EXPECT_TRUE(On(kostkaMenu));
  EXPECT_TRUE(On(drag));
  EXPECT_TRUE(On(hint));

  // Only the stage-tap tutorial's situation holds in the stage menu: only its hand moves.
  world.RunFor(2);
  // The fixture leaves gdzieJestesmy at MenuKostki, while the drag hand waits for Gra.
  EXPECT_TRUE(registry->IfTutorialIsAnimating("TutorialKostkaMenu"));
  EXPECT_FALSE(registry->IfTutorialIsAnimating("TutorialKostkaNaPlanszy"));
  EXPECT_TRUE(OverlayShown());
  EXPECT_NE(Hand(), GUI_Tutorial1::HandParked);
}

// Here the menu screen is only shown, without TurnOffStartedTutorials. The screen is in the
// tutorial's notAllowedGUIs, so the hand must freeze in place and move on once the screen is
// hidden.
TEST_F(Registry, ANotAllowedScreenHoldsTheHandWhereItIs) {
  Build();
  registry->StartTutorial("TutorialKostkaMenu");
  world.RunFrames(1);
  menuScreen->node()->SetActive(true);
  const engine::Vector2 held = Hand();
  world.RunFor(1);
  EXPECT_EQ(Hand(), held);
  menuScreen->node()->SetActive(false);
  world.RunFor(0.2);
  EXPECT_NE(Hand(), held);
}

}  // namespace
