/*
 * Covers the screen manager and the base class of its screens. The manager collects the screens
 * below the canvas and finds them by the hash of their name; SetActiveGUI then shows or hides one
 * with a cut, fade or zoom. Most tests add screens, build the manager, start a transition and run
 * the clock to see the alpha, scale and active flag at chosen moments. Screens have to be added
 * before Build, since that is when they are registered. The later tests cover messages, button
 * operations, reachability, quitting and the sound switch.
 */
#include "screens/guis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/core/engine.h"
#include "platform/net/reachability.h"
#include "platform/tween/tween.h"
#include "screens/screens_fixture.h"

namespace {

// Start of the line logged for an unknown name; the name itself is appended to it.
const char* kMissing = "Nie znaleziono gui o nazwie ";

TEST_F(ScreensFixture, RegistrationTakesDirectChildrenAfterTheContentListAndTurnsAllOff) {
  GUIplansza* menu = AddScreen("Menu");
  GUIplansza* score = AddScreen("Score");
  engine::Node* plain = engine::Node::Create("Decoration", canvas);
  // A screen below another screen is part of that screen, not one of the manager's.
  engine::Node* deep = engine::Node::Create("Deep", score->node());
  deep->AddComponent<GUIplansza>();
  (void)plain;

  // Score is already in the content's list and is also a direct child. It must keep its first
  // place and not be registered twice, so Menu follows at index 1.
  Build({score});

  ASSERT_EQ(guis->guis.size(), 2u);
  EXPECT_EQ(guis->guis[0].get(), score);  // its place in the content's list
  EXPECT_EQ(guis->guis[1].get(), menu);
  // The hashes run parallel to the screens: entry i is the hash of the name of screen i.
  ASSERT_EQ(guis->hashNames.size(), 2u);
  EXPECT_EQ(guis->hashNames[0], GUIs::Hash("Score"));
  EXPECT_EQ(guis->hashNames[1], GUIs::Hash("Menu"));
  for (const auto& s : guis->guis) {
    SCOPED_TRACE(s->node()->name);
    EXPECT_FALSE(s->node()->activeSelf());
    EXPECT_EQ(Alpha(s.get()), 0.f);
    EXPECT_NE(s->uiPanel, nullptr);
  }
}

TEST(GUIsHash, IsFnv1aOfTheBytes) {
  // The published FNV-1a 32 values: the content's stored hashes depend on them.
  EXPECT_EQ(static_cast<std::uint32_t>(GUIs::Hash("")), 0x811c9dc5u);
  // The cast compares the 32 bits as they are, whatever the sign of the returned integer.
  EXPECT_EQ(static_cast<std::uint32_t>(GUIs::Hash("a")), 0xe40c292cu);
  EXPECT_EQ(static_cast<std::uint32_t>(GUIs::Hash("foobar")), 0xbf9cf968u);
}

TEST_F(ScreensFixture, TwoNamesWithOneHashAlwaysFindTheEarlierScreen) {
  // "costarring" and "liquid" share their FNV-1a 32 hash.
  ASSERT_EQ(GUIs::Hash("costarring"), GUIs::Hash("liquid"));
  GUIplansza* first = AddScreen("costarring");
  GUIplansza* second = AddScreen("liquid");
  Build();

  // Lookup compares hashes and not names, so the first match wins and the second screen cannot be
  // reached by its own name.
  EXPECT_EQ(guis->Get("liquid"), first->node());
  EXPECT_EQ(guis->SetActiveGUI("liquid", true, Transition::Cut, 1), first);
  EXPECT_TRUE(first->node()->activeSelf());
  EXPECT_FALSE(second->node()->activeSelf());
  EXPECT_TRUE(guis->isActiveGUI("costarring"));
  EXPECT_TRUE(guis->isActiveGUI("liquid"));
}

struct UnknownNameCase {
  std::string name;
  // Makes one call with an unknown name and tells whether it gave back the empty result.
  std::function<bool(GUIs&)> callReturnsNothing;
};

TEST_F(ScreensFixture, UnknownNamesReturnNothingLogAndChangeNothing) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
  const std::vector<UnknownNameCase> cases = {
      {"show",
       [](GUIs& g) { return g.SetActiveGUI("Menus", true, Transition::Fade, 1) == nullptr; }},
      {"hide",
       [](GUIs& g) { return g.SetActiveGUI("Menus", false, Transition::Cut, 1) == nullptr; }},
      {"get", [](GUIs& g) { return g.Get("Menus") == nullptr; }},
      {"isActive", [](GUIs& g) { return !g.isActiveGUI("Menus"); }},
      {"send",
       [](GUIs& g) {
         // Send has no result to test, so this case relies on the log line and the untouched menu
         // checked in the loop.
         g.Send("CutOut", "Menus");
         return true;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    world.ClearLogs();
    EXPECT_TRUE(c.callReturnsNothing(*guis));
    EXPECT_EQ(world.CountLogs(std::string(kMissing) + "Menus"), 1);
    EXPECT_TRUE(menu->node()->activeSelf());
    EXPECT_EQ(Alpha(menu), 1.f);
  }
}

struct RestartCase {
  std::string name;
  Transition effect;
  // The fade is looked at one frame after the second show, the other two straight after the call.
  int framesBeforeCheck;
  // What a second show, half way into the first, must start from.
  std::function<void(const GUIplansza&)> checkJustAfterSecondShow;
};

TEST_F(ScreensFixture, ShowingAVisibleScreenAgainRestartsItsTransition) {
  const std::vector<RestartCase> cases = {
      {"fade starts again from alpha 0", Transition::Fade, 1,
       [](const GUIplansza& s) { EXPECT_LT(Alpha(&s), 0.1f); }},
      {"zoom starts again from scale 0", Transition::Zoom, 0,
       [](const GUIplansza& s) { EXPECT_LT(s.node()->localScale().x, 0.1f); }},
      {"cut just sets alpha 1", Transition::Cut, 0,
       [](const GUIplansza& s) { EXPECT_EQ(Alpha(&s), 1.f); }},
  };
  GUIplansza* menu = AddScreen("Menu");
  // A size other than 1 tells a screen that got its own scale back from one that was simply set to
  // 1.
  menu->node()->SetLocalScale(engine::Vector3(2));
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    guis->SetActiveGUI("Menu", true, c.effect, 1);
    world.RunFor(0.2);
    guis->SetActiveGUI("Menu", true, c.effect, 1);
    world.RunFrames(c.framesBeforeCheck);
    c.checkJustAfterSecondShow(*menu);
    // Longer than the one second asked for, so the restarted transition has ended.
    world.RunFor(1.1);
    EXPECT_TRUE(menu->node()->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(menu), 1.f);
    // A zoom cut short keeps the screen's own size as its full size.
    EXPECT_FLOAT_EQ(menu->node()->localScale().x, 2.f);
    guis->TurnOffAll();
  }
}

TEST_F(ScreensFixture, HidingAnInactiveScreenLeavesItUntouchedAndReturnsIt) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  for (Transition effect : {Transition::Fade, Transition::Cut, Transition::Zoom}) {
    SCOPED_TRACE(static_cast<int>(effect));
    // A value no finished transition leaves behind, so any write to the alpha shows up.
    menu->uiPanel->alpha = 0.3f;
    // Some other tween on the screen's node must keep running.
    engine::Tween other = engine::Tween::Value(menu->node(), 0.f, 1.f, 5.f, [](float) {});
    EXPECT_EQ(guis->SetActiveGUI("Menu", false, effect, 1), menu);
    EXPECT_TRUE(other.IsRunning());
    EXPECT_FALSE(menu->node()->activeSelf());
    EXPECT_EQ(Alpha(menu), 0.3f);
    // Runs past the second that a hide could take, to catch a change that would come late.
    world.RunFor(1.2);
    EXPECT_FALSE(menu->node()->activeSelf());
    EXPECT_EQ(Alpha(menu), 0.3f);
    other.Cancel();
  }
}

// When a hidden screen must still be there and when it must be gone. A negative stillVisibleAt
// leaves out the first check.
struct HideCase {
  std::string name;
  Transition effect;
  double stillVisibleAt;  // seconds after the hide
  double goneAt;
};

TEST_F(ScreensFixture, HidingTakesItsTransitionsTime) {
  const std::vector<HideCase> cases = {
      {"fade over the given second", Transition::Fade, 0.9, 1.1},
      {"zoom over 0.4 s", Transition::Zoom, 0.3, 0.5},
      {"cut at once", Transition::Cut, -1, 0},
  };
  GUIplansza* menu = AddScreen("Menu");
  menu->node()->SetLocalScale(engine::Vector3(1.5f));
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
    guis->SetActiveGUI("Menu", false, c.effect, 1);
    double t = 0;
    if (c.stillVisibleAt >= 0) {
      world.RunFor(c.stillVisibleAt);
      t = c.stillVisibleAt;
      EXPECT_TRUE(menu->node()->activeSelf());
    }
    // Both times count from the hide, so only the rest is run here: 1.1 - 0.9 = 0.2 s for the
    // fade.
    world.RunFor(c.goneAt - t);
    EXPECT_FALSE(menu->node()->activeSelf());
    // The zoom shrinks the node on its way out and must give the size back, or the next show would
    // start from a wrong full size.
    EXPECT_FLOAT_EQ(menu->node()->localScale().x, 1.5f);
  }
}

TEST_F(ScreensFixture, FadeOutStartsFromFullAlphaWhateverItWas) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
  menu->SetAlpha(0.2f);
  guis->SetActiveGUI("Menu", false, Transition::Fade, 1);
  world.RunFor(0.5);
  // Half of a fade from 1 is 0.5; starting from the 0.2 set above it would be 0.1.
  EXPECT_NEAR(Alpha(menu), 0.5f, 0.05f);
}

// A child must never see a screen vanish right after it was asked to show: a show
// cancels the deactivation that an earlier fade-out scheduled.
TEST_F(ScreensFixture, AShowBeforeAFadeOutEndsKeepsTheScreen) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  for (Transition effect : {Transition::Cut, Transition::Fade, Transition::Zoom}) {
    SCOPED_TRACE(static_cast<int>(effect));
    guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
    guis->SetActiveGUI("Menu", false, Transition::Fade, 1);
    world.RunFor(0.5);
    guis->SetActiveGUI("Menu", true, effect, 1);
    // The old fade-out would have ended 0.5 s from here, and the new transition takes at most 1 s,
    // so both moments are passed.
    world.RunFor(1.5);
    EXPECT_TRUE(menu->node()->activeSelf());
    EXPECT_FLOAT_EQ(Alpha(menu), 1.f);
    guis->TurnOffAll();
  }
}

TEST_F(ScreensFixture, TurnOffAllZeroesAlphaAlsoOnHiddenScreens) {
  GUIplansza* shown = AddScreen("Shown");
  GUIplansza* hidden = AddScreen("Hidden");
  GUIplansza* bare = AddScreen("Bare", false);
  Build();
  guis->SetActiveGUI("Shown", true, Transition::Cut, 1);
  guis->SetActiveGUI("Bare", true, Transition::Cut, 1);
  // Set by hand on a screen that is not shown. TurnOffAll clears it all the same, whereas the
  // fading variant leaves such screens alone.
  hidden->uiPanel->alpha = 0.7f;
  guis->TurnOffAll();
  EXPECT_EQ(Alpha(shown), 0.f);
  EXPECT_EQ(Alpha(hidden), 0.f);
  EXPECT_FALSE(shown->node()->activeSelf());
  EXPECT_FALSE(hidden->node()->activeSelf());
  EXPECT_FALSE(bare->node()->activeSelf());
}

TEST_F(ScreensFixture, TurnOffAllFadeFadesOnlyVisibleScreens) {
  GUIplansza* shown = AddScreen("Shown");
  GUIplansza* hidden = AddScreen("Hidden");
  Build();
  guis->SetActiveGUI("Shown", true, Transition::Cut, 1);
  hidden->uiPanel->alpha = 0.4f;
  guis->TurnOffAllFade(1);
  world.RunFor(0.5);
  EXPECT_TRUE(shown->node()->activeSelf());
  EXPECT_NEAR(Alpha(shown), 0.5f, 0.05f);
  EXPECT_EQ(Alpha(hidden), 0.4f);
  world.RunFor(0.6);
  EXPECT_FALSE(shown->node()->activeSelf());
}

TEST_F(ScreensFixture, EnableLogRunsBeforeTheTransitionAndIsActiveLooksAtAncestors) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  world.ClearLogs();
  guis->SetActiveGUI("Menu", true, Transition::Fade, 1);
  // No frame has run since the call, so the line was written within it.
  EXPECT_EQ(world.CountLogs("GUI: Menu OnEnable()"), 1);
  EXPECT_TRUE(guis->isActiveGUI("Menu"));
  // Switching off the canvas leaves the menu's own flag set. isActiveGUI counts the ancestors and
  // says no, yet the hide below still works.
  canvas->SetActive(false);
  EXPECT_FALSE(guis->isActiveGUI("Menu"));
  EXPECT_TRUE(menu->node()->activeSelf());
  // Hiding looks at the screen's own flag only.
  guis->SetActiveGUI("Menu", false, Transition::Cut, 1);
  EXPECT_FALSE(menu->node()->activeSelf());
}

TEST_F(ScreensFixture, SendReachesOnlyVisibleScreensInOrder) {
  GUIplansza* a = AddScreen("A");
  GUIplansza* b = AddScreen("B");
  Build();
  guis->SetActiveGUI("A", true, Transition::Cut, 1);
  // A hidden screen must not get the message, or it would show itself.
  guis->Send("CutIn", std::vector<std::string>{"B", "Nobody"});
  EXPECT_FALSE(b->node()->activeSelf());
  // Close takes effect within the call: the screen is off and its alpha 0 without a frame being
  // run.
  guis->Send("Close", "A");
  EXPECT_FALSE(a->node()->activeSelf());
  EXPECT_EQ(Alpha(a), 0.f);
}

// Overrides one button routine and counts its runs.
class RecordingScreen : public GUIplansza {
 public:
  int shareRuns = 0;
  engine::Routine ShareCor() override {
    ++shareRuns;
    // Makes the function a coroutine that ends at once; without it there would be no Routine to
    // return.
    co_return;
  }
};

TEST_F(ScreensFixture, AButtonOperationRunsTheMostDerivedRoutine) {
  RecordingScreen* menu = AddScreen<RecordingScreen>("Menu");
  Build();
  guis->SetActiveGUI("Menu", true, Transition::Cut, 1);
  world.ClearLogs();
  // The operation is started by name, as a button does, and has to end in the virtual ShareCor.
  // MoreGames is not overridden, so the base class's routine answers with its log line and event.
  ASSERT_TRUE(menu->CallMethod("Share"));
  world.RunFrames(2);
  EXPECT_EQ(menu->shareRuns, 1);
  ASSERT_TRUE(menu->CallMethod("MoreGames"));
  world.RunFrames(2);
  EXPECT_EQ(world.CountLogs("MoreGamesCor"), 1);
  EXPECT_EQ(world.CountEvents("MoreGames"), 1);
}

struct ReachCase {
  std::string name;
  engine::NetworkReachability reach;
  bool expected;
  const char* log;
};

TEST_F(ScreensFixture, InternetReachableShowsTheNoticeWhenOffline) {
  const std::vector<ReachCase> cases = {
      {"offline", engine::NetworkReachability::NotReachable, false, "NO INTERNET"},
      {"wifi", engine::NetworkReachability::ReachableViaLocalAreaNetwork, true, "INTERNET dziala"},
      {"carrier", engine::NetworkReachability::ReachableViaCarrierDataNetwork, true,
       "INTERNET dziala"},
  };
  GUIplansza* menu = AddScreen("Menu");
  GUIplansza* notice = AddScreen("No Internet");
  Build();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Hides the notice that the offline case has put up, so the online cases can show that it
    // stays away.
    guis->TurnOffAll();
    world.ClearLogs();
    engine::Reachability::SetOverride(c.reach);
    EXPECT_EQ(menu->InternetReachable(), c.expected);
    EXPECT_EQ(world.CountLogs(c.log), 1);
    EXPECT_EQ(notice->node()->activeSelf(), !c.expected);
  }
  // The override is global and would otherwise last into later tests.
  engine::Reachability::SetOverride(std::nullopt);
}

TEST_F(ScreensFixture, QuitMarksTheControllerAndAsksTheEngineToEnd) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  bool marked = false;
  GUIplansza::SetQuitWithoutSaveHook([&] { marked = true; });
  menu->Quit();
  // The hook belongs to the class and holds a reference to the local marked, so it has to go
  // before this function returns.
  GUIplansza::SetQuitWithoutSaveHook(nullptr);
  EXPECT_TRUE(marked);
  EXPECT_TRUE(world.engine().quitRequested());
}

TEST_F(ScreensFixture, DeleteAllPrefsClearsTheStore) {
  GUIplansza* menu = AddScreen("Menu");
  Build();
  Prefs::SetInt(Prefs::Score, 40);
  Prefs::Save();
  menu->DeleteAllPrefs();
  EXPECT_FALSE(Prefs::HasKey(Prefs::Score));
  EXPECT_TRUE(world.HasLog("DeleteAllPrefs"));
}

struct ToggleCase {
  std::string name;
  bool mutedBefore;
  double checkAt;
  bool mutedThen;
};

TEST_F(ScreensFixture, AudioToggleUnmutesAtOnceAndMutesAfterTheClick) {
  const std::vector<ToggleCase> cases = {
      {"unmute at once", true, 0, false},
      {"mute not yet", false, 0.1, false},
      {"mute after 0.2 s", false, 0.25, true},
  };
  GUIplansza* menu = AddScreen("Menu");
  Build();
  engine::Node* n = engine::Node::Create("AudioManager");
  n->SetActive(false);
  auto* audio = n->AddComponent<AudioManager>();
  audio->audioSourcesCount = 0;
  n->SetActive(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets the starting state directly, without the delay that the toggle has when muting.
    c.mutedBefore ? audio->MuteSound() : audio->UnmuteSound();
    menu->AudioToggle();
    world.RunFor(c.checkAt);
    EXPECT_EQ(audio->mute, c.mutedThen);
    // The stored switch changes together with the sound, not at the moment of the click.
    EXPECT_EQ(Prefs::GetBool(Prefs::Muted), c.mutedThen);
    // The second case is checked at 0.1 s with its mute still to come at 0.2 s. Running on to 0.4
    // s lets it happen here and not in the next case.
    world.RunFor(0.3);
  }
}

}  // namespace
