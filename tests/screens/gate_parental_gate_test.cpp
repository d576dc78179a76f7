// The parental gate: three buttons held together open it, a solved gate stays open for a
// window of real time, and a gate closed by its close button lets nothing through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/pointer_event_data.h"
#include "screens/gate_fixture.h"
#include "screens/parental_gate_button.h"

namespace {

using ParentalGate = GateFixture;

// Exercises the gate on its own, through ButtonPressed and ButtonUp or through the button
// components that forward to them. Success shows in several places that are checked against each
// other: the UnlockParentalGate event, the parentalGateUnlocked flag, the sprites and stars, and
// the gate hiding after HideDelay. Showing a gate again inside its window passes straight through
// and restarts the window, so the order and length of the waits matter.
TEST_F(ParentalGate, OnlyThreeButtonsHeldTogetherOpenIt) {
  struct Step {
    bool press;
    int button;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    bool opens;
  };
  // What counts is the set held at the last press. Pressing 1 and 2, lifting 1 and pressing 3
  // leaves 2 and 3, which is not enough; pressing 1 again completes the set. Button 4 does not
  // count as a third.
  const std::vector<Case> cases = {
      {"all three held", {{true, 1}, {true, 2}, {true, 3}}, true},
      {"in another order", {{true, 3}, {true, 1}, {true, 2}}, true},
      {"one after another", {{true, 1}, {false, 1}, {true, 2}, {false, 2}, {true, 3}}, false},
      {"1 and 2 held, 1 lifted, 3 pressed", {{true, 1}, {true, 2}, {false, 1}, {true, 3}}, false},
      {"then 1 again", {{true, 1}, {true, 2}, {false, 1}, {true, 3}, {true, 1}}, true},
      {"one button mashed", {{true, 2}, {false, 2}, {true, 2}, {false, 2}, {true, 2}}, false},
      {"no such button", {{true, 1}, {true, 2}, {true, 4}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.RunFor(kWindow + 1);  // any earlier success has run out
    // The gate must forget held buttons between showings: "in another order" ends with all three
    // down, and if 2 and 3 still counted, the first press of "one after another" would unlock it.
    guis->SetActiveGUI("ParentalGate", true);
    ASSERT_TRUE(Shown("ParentalGate"));
    // Events add up over the cases, so each case looks only at the difference.
    const int before = world.CountEvents("UnlockParentalGate");
    for (const Step& s : c.steps) {
      if (s.press) {
        gate->ButtonPressed(s.button);
      } else {
        gate->ButtonUp(s.button);
      }
    }
    EXPECT_EQ(world.CountEvents("UnlockParentalGate") - before, c.opens ? 1 : 0);
    world.RunFor(GUI_ParentalGate::HideDelay + 0.05);
    EXPECT_EQ(Shown("ParentalGate"), !c.opens);
    EXPECT_EQ(gate->parentalGateUnlocked, c.opens);
    // The cases that do not open leave the gate up, and the next one needs a fresh showing.
    gate->Close();
  }
}

TEST_F(ParentalGate, TheButtonsHearAnyFingerPressAndRelease) {
  guis->SetActiveGUI("ParentalGate", true);
  std::vector<ParentalGateButton*> buttons;
  for (int k = 1; k <= 3; ++k) {
    auto* b = engine::Node::Create("Button" + std::to_string(k), gate->node())
                  ->AddComponent<ParentalGateButton>();
    b->gate = gate;
    // The number tells the gate which button was touched; the event data is the same for all
    // three.
    b->ktory = k;
    buttons.push_back(b);
  }
  engine::PointerEventData finger;
  buttons[0]->OnPointerDown(finger);
  buttons[1]->OnPointerDown(finger);
  // Leaves only 2 held, so the press of 3 makes two and must not unlock. Pressing 1 again then
  // makes three.
  buttons[0]->OnPointerUp(finger);
  buttons[2]->OnPointerDown(finger);
  EXPECT_EQ(world.CountEvents("UnlockParentalGate"), 0);
  buttons[0]->OnPointerDown(finger);
  EXPECT_EQ(world.CountEvents("UnlockParentalGate"), 1);
}

TEST_F(ParentalGate, SolvingCelebratesForTwoSecondsThenCloses) {
  guis->SetActiveGUI("ParentalGate", true);
  EXPECT_EQ(gate->imageB1->sprite.get(), locked.get());
  EXPECT_FALSE(gate->gwiazdki->activeSelf());
  Solve();
  for (engine::Image* i : {gate->imageB1.get(), gate->imageB2.get(), gate->imageB3.get()}) {
    EXPECT_EQ(i->sprite.get(), unlocked.get());
  }
  EXPECT_TRUE(gate->gwiazdki->activeSelf());
  const engine::AnalyticsEvent* e = world.LastEvent("UnlockParentalGate");
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->parameters.size(), 1u);
  EXPECT_EQ(e->parameters[0].first, "lang");
  // The value is the language the fixture stored; std::get throws if the parameter is not a
  // string.
  EXPECT_EQ(std::get<std::string>(e->parameters[0].second), "PL");
  // The two runs bracket the closing: still up at 1.9 s, gone by 2.05 s.
  world.RunFor(1.9);
  EXPECT_TRUE(Shown("ParentalGate"));
  world.RunFor(0.15);
  EXPECT_FALSE(Shown("ParentalGate"));
  EXPECT_TRUE(gate->parentalGateUnlocked);
  EXPECT_TRUE(world.HasLog("parentalGateUnlocked=True"));
}

TEST_F(ParentalGate, ASolvedGateStaysOpenForItsWindowOfRealTime) {
  world.RunFor(1);
  guis->SetActiveGUI("ParentalGate", true);
  Solve();
  world.RunFor(GUI_ParentalGate::HideDelay + 0.05);
  ASSERT_FALSE(Shown("ParentalGate"));
  // Game time runs at a tenth: only real time counts for the window.
  engine::Time::SetTimeScale(0.1f);
  struct Case {
    const char* name;
    double wait;  // real seconds since the last success or pass-through
    bool open;
  };
  // The two waits of 29 s add up to 58 s, more than one 30 s window, so the second passes only if
  // the first restarted the window. The last wait of 31 s is just 3.1 s of game time, so a window
  // counted in game time would wrongly still be open.
  const std::vector<Case> cases = {
      {"soon after", 5, true},
      {"the window restarts at each pass", kWindow - 1, true},
      {"again just inside", kWindow - 1, true},
      {"after the window", kWindow + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.RunFor(c.wait);
    // The pass-through message must come from this showing, not from an earlier case.
    world.ClearLogs();
    guis->SetActiveGUI("ParentalGate", true);
    // No frame runs in between: an open window has to hide the gate before SetActiveGUI returns.
    EXPECT_EQ(Shown("ParentalGate"), !c.open);
    EXPECT_EQ(gate->parentalGateUnlocked, c.open);
    EXPECT_EQ(world.HasLog("Parental Gate jest odblokowany - przedluzamy sesje"), c.open);
    if (!c.open) {
      EXPECT_EQ(gate->imageB1->sprite.get(), locked.get());
      EXPECT_FALSE(gate->gwiazdki->activeSelf());
    }
  }
  // The fixture's destructor does not restore the time scale.
  engine::Time::SetTimeScale(1);
}

TEST_F(ParentalGate, ShowingItTurnsOffARunningTutorial) {
  for (bool animating : {false, true}) {
    SCOPED_TRACE(animating ? "a hand runs" : "no hand");
    host.animating = animating;
    host.turnOffs = 0;
    // Makes the second round a new showing, since the gate is still up from the first.
    gate->Close();
    guis->SetActiveGUI("ParentalGate", true);
    EXPECT_EQ(host.turnOffs, animating ? 1 : 0);
  }
}

TEST_F(ParentalGate, TheWindowComesFromTheSettings) {
  guis->SetActiveGUI("ParentalGate", true);
  // Fails if kWindow and the value in the fixture's settings file drift apart.
  EXPECT_FLOAT_EQ(gate->maxUnlockTime, kWindow);
}

}  // namespace
