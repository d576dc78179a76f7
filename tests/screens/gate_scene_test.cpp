// The gate and the advert as the content builds them (data/scenes/game/screens_gate.json
// under the screen manager): the three buttons reach the gate, the advert's parts are
// wired, and the gate lies above the advert.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/render/sprite.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "screens/gui_my_ad.h"
#include "screens/gui_parental_gate.h"
#include "screens/guis.h"
#include "screens/parental_gate_button.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

class GateScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gate's pictures are generated content.
    if (!resources_.available()) GTEST_SKIP() << "the generated content is not built";
    RegisterGameTypes();
    Prefs::DeleteAll();
    // The interface with only the screens of the gate's file, so this test reads no other
    // part's content.
    const auto game = test::TestWorld::SourceDir() / "data/scenes/game";
    const auto scene = world.dataDir() / "gate_scene.json";
    std::ofstream(scene) << R"({"name": "gate", "nodes": [{"name": "Canvas", "components": [)"
                         << R"({"type": "RectTransform"}, {"type": "Canvas"}], "children": [)"
                         << R"({"name": "GUIs", "components": [{"type": "RectTransform"}, )"
                         << R"({"type": "GUIs"}], "children": [{"include": ")"
                         << (game / "screens_gate.json").string() << R"("}]}]}]})";
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(scene.string(), &error)) << error;
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
  }

  // Position of the named screen in the manager's list, skipping empty entries, or -1 when there
  // is none.
  int Index(const char* name) const {
    for (std::size_t i = 0; i < guis->guis.size(); ++i) {
      if (guis->guis[i] && guis->guis[i]->node()->name == name) return static_cast<int>(i);
    }
    return -1;
  }

  test::GeneratedResources resources_;
  test::TestWorld world;
  GUIs* guis = nullptr;
};

TEST_F(GateScene, TheGateLiesAboveTheAdvert) {
  // Both lookups must succeed first: a missing MyAd would give -1, which is below any real index
  // and would satisfy the comparison.
  ASSERT_GE(Index("MyAd"), 0);
  ASSERT_GE(Index("ParentalGate"), 0);
  EXPECT_LT(Index("MyAd"), Index("ParentalGate"));
}

TEST_F(GateScene, ItsThreeButtonsHeldTogetherOpenIt) {
  auto* gate = dynamic_cast<GUI_ParentalGate*>(guis->SetActiveGUI("ParentalGate", true));
  ASSERT_NE(gate, nullptr);
  EXPECT_NE(gate->imageB1.get(), nullptr);
  EXPECT_NE(gate->imageB2.get(), nullptr);
  EXPECT_NE(gate->imageB3.get(), nullptr);
  EXPECT_NE(gate->gwiazdki.get(), nullptr);
  EXPECT_GT(gate->maxUnlockTime, 0.f);
  auto buttons = gate->node()->GetComponentsInChildren<ParentalGateButton>();
  ASSERT_EQ(buttons.size(), 3u);
  // Nothing is released between the presses, so all three buttons are down when the loop ends. The
  // count of one shows that the unlock is raised once for the three together, not once per button.
  engine::PointerEventData finger;
  for (ParentalGateButton* b : buttons) {
    EXPECT_EQ(b->gate.get(), gate);
    b->OnPointerDown(finger);
  }
  EXPECT_EQ(world.CountEvents("UnlockParentalGate"), 1);
  // Runs just past the delay after which the gate hides itself. The unlocked flag has to outlive
  // the hiding.
  world.RunFor(GUI_ParentalGate::HideDelay + 0.05);
  EXPECT_FALSE(guis->isActiveGUI("ParentalGate"));
  EXPECT_TRUE(gate->parentalGateUnlocked);
}

TEST_F(GateScene, TheAdvertShowsItsStillAndPreparesItsVideo) {
  auto* ad = dynamic_cast<GUI_MyAd*>(guis->SetActiveGUI("MyAd", true, Transition::Zoom));
  ASSERT_NE(ad, nullptr);
  ASSERT_NE(ad->videoPlayer.get(), nullptr);
  ASSERT_NE(ad->audioSource.get(), nullptr);
  ASSERT_NE(ad->stillAd.get(), nullptr);
  EXPECT_TRUE(ad->stillAd->activeSelf());
  EXPECT_EQ(ad->videoPlayer->GetTargetAudioSource(0), ad->audioSource.get());
}

// A grown-up sees which buttons are held, and the three pictures change when it opens.
TEST(GateButtons, ShowWhileHeldAndWhenSolved) {
  test::GeneratedResources resources;
  if (!resources.available()) GTEST_SKIP() << "the generated content is not built";
  test::TestWorld world;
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
  auto* gate =
      dynamic_cast<GUI_ParentalGate*>(GUIs::instance()->SetActiveGUI("ParentalGate", true));
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(gate->spriteLocked.get(), nullptr) << "the content gives no locked picture";
  ASSERT_NE(gate->spriteUnlocked.get(), nullptr) << "the content gives no solved picture";
  auto buttons = gate->node()->GetComponentsInChildren<ParentalGateButton>();
  ASSERT_EQ(buttons.size(), 3u);
  auto image = [](ParentalGateButton* b) { return b->GetComponent<engine::Image>(); };
  const engine::Color up = image(buttons[0])->color;
  for (ParentalGateButton* b : buttons) EXPECT_EQ(image(b)->sprite.get(), gate->spriteLocked.get());

  struct Step {
    const char* name;
    int button;
    bool down;
    std::vector<bool> held;  // which of the three show held after the step
  };
  const Step steps[] = {{"FirstDown", 0, true, {true, false, false}},
                        {"SecondDown", 1, true, {true, true, false}},
                        {"FirstUp", 0, false, {false, true, false}}};
  engine::PointerEventData finger;
  for (const Step& st : steps) {
    SCOPED_TRACE(st.name);
    if (st.down) {
      buttons[static_cast<std::size_t>(st.button)]->OnPointerDown(finger);
    } else {
      buttons[static_cast<std::size_t>(st.button)]->OnPointerUp(finger);
    }
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(image(buttons[i])->color == buttons[i]->colorHeld, st.held[i]) << i;
  }
  buttons[0]->OnPointerDown(finger);
  buttons[2]->OnPointerDown(finger);
  for (ParentalGateButton* b : buttons)
    EXPECT_EQ(image(b)->sprite.get(), gate->spriteUnlocked.get());
  // Closed with fingers on it, the buttons come back to their own colour.
  world.RunFor(GUI_ParentalGate::HideDelay + 0.05);
  for (ParentalGateButton* b : buttons) EXPECT_EQ(image(b)->color, up);
}

}  // namespace
