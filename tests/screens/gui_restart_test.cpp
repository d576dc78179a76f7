/*
 * Shows the restart popup through a manager built by hand, then checks its enable log line and its
 * single call to the host.
 */
#include "screens/gui_restart.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/fake_settings_host.h"
#include "screens/screens_fixture.h"

namespace {

TEST(GuiRestart, ShowingLogsAndTurnsOffTheStartedTutorials) {
  test::TestWorld world;
  world.NewScene();
  engine::Node* canvas = engine::Node::Create("Canvas");
  // Inactive while being built, so the manager wakes with the popup already below it.
  canvas->SetActive(false);
  engine::Node* popup = engine::Node::Create("Restart Popup", canvas);
  popup->AddComponent<GUI_Restart>();
  GUIs* guis = canvas->AddComponent<GUIs>();
  canvas->SetActive(true);
  FakeSettingsHost host;
  world.ClearLogs();
  guis->SetActiveGUI("Restart Popup", true);
  EXPECT_EQ(host.turnOffs, 1);
  bool logged = false;
  for (const auto& l : world.logs())
    logged = logged || l.message == "GUI: Restart Popup OnEnable()";
  EXPECT_TRUE(logged);
}

}  // namespace
