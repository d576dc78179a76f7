// The parental gate against a young child at a desktop: many seeded sequences of random
// clicks (one pointer, as a mouse is) and random key presses on the real gate, and how
// often they open it; and a grown-up who types the sum it asks.
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/input/key_code.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text.h"
#include "screens/gui_parental_gate.h"
#include "screens/guis.h"
#include "screens/parental_gate_button.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

using engine::KeyCode;

class GateAtADesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!resources_.available()) GTEST_SKIP() << "the generated content is not built";
    RegisterGameTypes();
    Prefs::DeleteAll();
    const auto game = test::TestWorld::SourceDir() / "data/scenes/game";
    const auto scene = world.dataDir() / "gate_scene.json";
    std::ofstream(scene) << R"({"name": "gate", "nodes": [{"name": "Canvas", "components": [)"
                         << R"({"type": "RectTransform"}, {"type": "Canvas"}], "children": [)"
                         << R"({"name": "GUIs", "components": [{"type": "RectTransform"}, )"
                         << R"({"type": "GUIs"}], "children": [{"include": ")"
                         << (game / "screens_gate.json").string() << R"("}]}]}]})";
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(scene.string(), &error)) << error;
    world.RunFrames(1);  // the clock runs: a success is told by its time
    guis = GUIs::instance();
    gate = dynamic_cast<GUI_ParentalGate*>(guis->SetActiveGUI("ParentalGate", true));
    ASSERT_NE(gate, nullptr);
    buttons = gate->node()->GetComponentsInChildren<ParentalGateButton>();
    ASSERT_EQ(buttons.size(), 3u);
  }
  // The gate shown afresh, as for a new link.
  void ShowAgain() {
    guis->SetActiveGUI("ParentalGate", false);
    gate->unlockTime = 0;
    gate->CancelInvoke("Hide");
    guis->SetActiveGUI("ParentalGate", true);
  }

  test::GeneratedResources resources_;
  test::TestWorld world;
  GUIs* guis = nullptr;
  GUI_ParentalGate* gate = nullptr;
  std::vector<ParentalGateButton*> buttons;
};

TEST_F(GateAtADesktop, AGrownUpTypesTheSumAndPasses) {
  ASSERT_TRUE(gate->keysOffered());
  EXPECT_NE(gate->txt2->text.find(gate->txtKeys), std::string::npos) << "the sum is not shown";
  struct Case {
    const char* name;
    int wrongFirst;  // wrong answers typed before the right one
    bool passes;
  };
  const Case cases[] = {{"RightAtOnce", 0, true},
                        {"AfterOneSlip", 1, true},
                        {"AfterTwoSlips", 2, true},
                        {"ThreeWrongClosesIt", 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowAgain();
    auto type = [this](int number) {
      for (char d : std::to_string(number))
        gate->OnKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (d - '0')));
    };
    for (int i = 0; i < c.wrongFirst; ++i) type(gate->sum().answer() == 1000 ? 1001 : 1000);
    if (!gate->node()->activeSelf()) {
      EXPECT_FALSE(c.passes);
      EXPECT_FALSE(gate->parentalGateUnlocked);
      continue;
    }
    // A slip taken back does no harm.
    gate->OnKey(KeyCode::Alpha9);
    gate->OnKey(KeyCode::Backspace);
    type(gate->sum().answer());
    EXPECT_EQ(gate->unlockTime > 0, c.passes);
    world.RunFor(GUI_ParentalGate::HideDelay + 0.05);
    EXPECT_EQ(gate->parentalGateUnlocked, c.passes);
  }
}

TEST_F(GateAtADesktop, RandomClicksAndKeysPracticallyNeverOpenIt) {
  // Every key a child can reach, and a click somewhere on the gate's three buttons.
  std::vector<KeyCode> keys = {KeyCode::Backspace, KeyCode::Tab,       KeyCode::Return,
                               KeyCode::Space,     KeyCode::Delete,    KeyCode::UpArrow,
                               KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
  for (int k = 0; k < 10; ++k)
    keys.push_back(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + k));
  for (int k = 0; k < 26; ++k)
    keys.push_back(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + k));
  constexpr int kChildren = 10000;  // seeded sequences
  constexpr int kEvents = 300;      // clicks and presses in each, until the gate goes
  int passed = 0;
  engine::PointerEventData finger;
  for (int seed = 0; seed < kChildren; ++seed) {
    ShowAgain();
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    std::uniform_int_distribution<int> coin(0, 1), button(0, 2);
    std::uniform_int_distribution<std::size_t> key(0, keys.size() - 1);
    const int before = world.CountEvents("UnlockParentalGate");
    auto open = [&] { return world.CountEvents("UnlockParentalGate") > before; };
    for (int e = 0; e < kEvents && gate->node()->activeSelf() && !open(); ++e) {
      if (coin(random)) {
        ParentalGateButton* b = buttons[static_cast<std::size_t>(button(random))];
        b->OnPointerDown(finger);
        b->OnPointerUp(finger);
      } else {
        gate->OnKey(keys[key(random)]);
      }
    }
    if (open()) ++passed;
  }
  const double rate = static_cast<double>(passed) / kChildren;
  std::printf("gate: %d of %d random click-and-key sequences passed (%.3f %%)\n", passed, kChildren,
              rate * 100);
  RecordProperty("passRatePercent", std::to_string(rate * 100));
  EXPECT_LT(rate, 0.001) << "a child at random opens it too often";
}

}  // namespace
