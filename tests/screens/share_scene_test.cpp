// The sharing and diagnostics screens as the content builds them (screens_service.json,
// next to the main screens whose menu they refer to), loaded through the scene loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/button_debug_mode.h"
#include "screens/gui_menu.h"
#include "screens/gui_share.h"
#include "screens/guis.h"
#include "screens/log_kwb.h"
#include "screens/share_controller.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// Writes a small scene into the test's own data directory, built from the two included screen
// files, and loads it afresh for each test. A test starts only once the load has succeeded and the
// screen manager exists.
class ServiceScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The options screen shows the sound switches' pictures, which the content build makes.
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    RegisterGameTypes();
    // Settings stored by an earlier test would change how the screens start. The console test
    // needs this: it expects the stored flag to be off.
    Prefs::DeleteAll();
    const fs::path game = test::TestWorld::SourceDir() / "data/scenes/game";
    const fs::path scene = world.dataDir() / "service.json";
    // "Language" and "Tessaro" stand in for the chooser and the controller, which the main
    // screens' buttons name.
    std::ofstream(scene) << R"({"name": "service", "nodes": [{"name": "Canvas", "components": [
        {"type": "RectTransform"}, {"type": "Canvas"}], "children": [{"name": "GUIs",
        "components": [{"type": "RectTransform"}, {"type": "GUIs"}], "children": [
        {"include": ")" << (game / "screens_main.json").string()
                         << R"("},
        {"include": ")" << (game / "screens_service.json").string()
                         << R"("}, {"name": "Language"}]}]}, {"name": "Tessaro"}]})";
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(scene.string(), &error)) << error;
    // A load can report success and still log errors, so the log is checked as well.
    for (const test::CapturedLog& log : world.logs())
      EXPECT_NE(log.type, engine::LogType::Error) << log.message;
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
  }

  test::TestWorld world;
  GUIs* guis = nullptr;

 private:
  test::GeneratedResources resources_;
};

// SetActiveGUI with false serves here as a lookup: it returns the screen without showing it, and
// the cast proves its type.
TEST_F(ServiceScene, TheShareScreenAndTheConsoleAreScreensAndTheRestIsNot) {
  auto* share = dynamic_cast<GUI_Share*>(guis->SetActiveGUI("Share", false));
  ASSERT_NE(share, nullptr);
  EXPECT_NE(guis->Get("KWB Debugger"), nullptr);
  // The hidden button is a child of the same node as the screens, so being placed there must not
  // be enough to enter the list of screens.
  for (const auto& s : guis->guis) {
    EXPECT_NE(s->node()->name, "ShareController");
    EXPECT_NE(s->node()->name, "DebugModeButton");
  }
  EXPECT_EQ(share->guiMenu.get(), guis->Get("Menu")->GetComponent<GUI_Menu>());
  EXPECT_NE(share->rawImage.get(), nullptr);
  EXPECT_NE(share->textOpis.get(), nullptr);
  ASSERT_NE(ShareController::instance(), nullptr);
  EXPECT_EQ(ShareController::instance()->guiMenu.get(), share->guiMenu.get());
  // The share button is bound to ShareNow, the close button closes.
  const engine::Button* shareButton =
      guis->Get("Share")->children()[1]->children()[3]->GetComponent<engine::Button>();
  // The button was found by position, as the fourth child of the second child of Share. Reordering
  // those nodes in the content breaks this lookup even when the button itself is unchanged.
  ASSERT_NE(shareButton, nullptr);
  ASSERT_EQ(shareButton->onClick.GetPersistentEventCount(), 1u);
  EXPECT_EQ(shareButton->onClick.persistentCalls[0].method, "ShareNow");
}

TEST_F(ServiceScene, TheHiddenButtonOpensTheConsoleWithItsBacklog) {
  engine::Node* hidden = nullptr;
  for (const auto& c : guis->node()->children())
    if (c->name == "DebugModeButton") hidden = c.get();
  ASSERT_NE(hidden, nullptr);
  auto* gesture = hidden->GetComponent<ButtonDebugMode>();
  ASSERT_NE(gesture, nullptr);
  EXPECT_FALSE(guis->isActiveGUI("KWB Debugger"));
  // The number of presses comes from the component, so the test follows the scene's setting.
  // Running five frames before each press puts the presses in different frames.
  for (int i = 0; i < gesture->gestureCount; ++i) {
    world.RunFrames(5);
    hidden->GetComponent<engine::Button>()->onClick.Invoke();
  }
  EXPECT_TRUE(guis->isActiveGUI("KWB Debugger"));
  LogKWB* console = guis->Get("KWB Debugger")->GetComponentInChildren<LogKWB>();
  ASSERT_NE(console, nullptr);
  ASSERT_NE(console->logLabel.get(), nullptr);
  EXPECT_FALSE(console->log->activeSelf());  // the stored flag is off
  console->Switch();
  // Logged after Switch, the message must be in the label at once, with no frame run in between;
  // the frame rate line is read only after a frame.
  engine::Debug::Log("widac w konsoli");
  EXPECT_NE(console->logLabel->text.find("widac w konsoli"), std::string::npos);
  world.RunFrames(1);
  EXPECT_TRUE(console->fpsLabel->text.starts_with("FPS: "));
}

}  // namespace
