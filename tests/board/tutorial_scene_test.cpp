// The tutorials as the content builds them: data/scenes/game/tutorials.json with the
// screens it names, loaded through the scene loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "board/gui_tutorial1.h"
#include "board/tutorial_controller.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/render/particle_system.h"
#include "platform/ui/animator.h"
#include "platform/ui/rect_transform.h"
#include "screens/guis.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

// Writes a small scene that includes the real content files, loads it, and checks the registry's
// entries and the overlay's references first; a tutorial is started last, because the loop expects
// the tutorials' nodes to be inactive.
TEST(TutorialScene, TheFourTutorialsAndTheirOverlayAreWired) {
  // The options screen shows the sound switches' pictures, which the content build makes.
  test::GeneratedResources resources;
  // The pictures come from a separate content build, so without them the test is skipped rather
  // than reported as failed.
  if (!resources.available())
    GTEST_SKIP() << "the generated content is not built (CMake target content)";
  RegisterGameTypes();
  Prefs::DeleteAll();
  test::TestWorld world;
  const auto game = test::TestWorld::SourceDir() / "data/scenes/game";
  const auto scene = world.dataDir() / "tutorial_scene.json";
  // The interface with the screens the tutorials name, and the tutorials; no other part's
  // content.
  std::string screens;
  for (const char* file : {"screens_main.json", "screens_lang.json", "screens_tutorial.json",
                           "screens_gate.json", "screens_service.json"}) {
    // The separator is empty while screens is empty, so it lands between entries and not before
    // the first, which keeps the joined JSON array valid.
    screens += std::string(screens.empty() ? "" : ", ") + R"({"include": ")" +
               (game / file).string() + R"("})";
  }
  // The stream is a temporary that closes at the end of this statement, so the whole text is
  // written out before LoadSceneFile opens the file.
  std::ofstream(scene) << R"({"name": "tutorials", "nodes": [{"name": "Canvas", "components": [)"
                       << R"({"type": "RectTransform"}, {"type": "Canvas"}], "children": [)"
                       << R"({"name": "GUIs", "components": [{"type": "RectTransform"}, )"
                       << R"({"type": "GUIs"}], "children": [)" << screens << R"(]}]}, )"
                       << R"({"name": "Tessaro"}, )"
                       << R"({"include": ")" << (game / "tutorials.json").string() << R"("}]})";
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(scene.string(), &error)) << error;

  TutorialController* registry = TutorialController::instance();
  ASSERT_NE(registry, nullptr);
  // Order matters: the loop compares tutorials[i] with names[i], so reordering the content's list
  // fails here.
  const char* names[] = {"TutorialTouchController", "TutorialKostkaMenu", "TutorialKostkaNaPlanszy",
                         "TutorialPolePodpowiedz"};
  ASSERT_EQ(registry->tutorials.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(names[i]);
    Tutorial* t = registry->tutorials[i].get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->node()->name, names[i]);
    EXPECT_FALSE(t->node()->activeSelf());
    EXPECT_FALSE(t->notAllowedGUIs.empty());
    for (const auto& gui : t->notAllowedGUIs) EXPECT_NE(gui.get(), nullptr);
  }

  engine::Node* overlayNode = GUIs::instance()->Get("Tutorial1");
  ASSERT_NE(overlayNode, nullptr);
  auto* overlay = overlayNode->GetComponent<GUI_Tutorial1>();
  ASSERT_NE(overlay, nullptr);
  EXPECT_NE(overlay->hand.get(), nullptr);
  EXPECT_NE(overlay->gwiazdki.get(), nullptr);
  EXPECT_NE(overlay->canvas.get(), nullptr);
  engine::Animator* animator = overlay->GetAnimator();
  ASSERT_NE(animator, nullptr);

  // Starting a tutorial takes the overlay; the swipe's trigger leads into the hand's
  // animation.
  registry->StartTutorial("TutorialKostkaMenu");
  world.RunFrames(2);
  EXPECT_TRUE(overlayNode->activeSelf());
  EXPECT_TRUE(registry->IfTutorialIsAnimating("TutorialKostkaMenu"));
  // The tutorial started above is the tap, so the test enables the animator and sets the swipe's
  // trigger by hand.
  animator->SetEnabled(true);
  animator->SetTrigger("tTouchController");
  world.RunFrames(2);
  // Accepts any state but Idle, so the content may rename the hand's animation without breaking
  // this test.
  EXPECT_NE(animator->currentStateName(), "Idle");
}

}  // namespace
