#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "game/fps_counter.h"
#include "game/prefs.h"
#include "platform/core/node.h"
#include "platform/store/paths.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/text.h"
#include "screens/log_controller.h"
#include "screens/log_kwb.h"
#include "support/test_world.h"

namespace {

using engine::LogType;

struct ConsoleCase {
  const char* name;
  LogType type;
  std::string expected;
};

TEST(ConsoleRecords, GreenTimeAndYellowLevelAndTrace) {
  const std::vector<ConsoleCase> cases = {
      {"Plain", LogType::Log, "<color=#0f0>[12:34:56]</color> hej"},
      {"Warning", LogType::Warning,
       "<color=#0f0>[12:34:56]</color> hej\n<color=#ff0>LOGTYPE: Warning\nSTACK TRACE: at "
       "X\n</color>"},
      {"Error", LogType::Error,
       "<color=#0f0>[12:34:56]</color> hej\n<color=#ff0>LOGTYPE: Error\nSTACK TRACE: at "
       "X\n</color>"},
  };
  for (const ConsoleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(
        LogKWB::ConsoleRecord("hej", c.type == LogType::Log ? "" : "at X\n", c.type, "12:34:56"),
        c.expected);
  }
}

struct CutCase {
  const char* name;
  std::string unit;  // one character
};

TEST(ConsoleBuffers, KeepTheNewestTenThousandCharacters) {
  const std::vector<CutCase> cases = {{"Ascii", "a"}, {"Polish", "ż"}, {"Emoji", "🙂"}};
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string s;
    for (int i = 0; i < 10010; ++i) s += c.unit;
    s += "END";
    const std::string kept = LogKWB::LastCharacters(s, 10000);
    EXPECT_EQ(kept.size(), 9997 * c.unit.size() + 3);  // whole characters only
    EXPECT_TRUE(kept.ends_with("END"));
    EXPECT_EQ(kept.compare(0, c.unit.size(), c.unit), 0);
  }
  EXPECT_EQ(LogKWB::LastCharacters("short", 10000), "short");
}

class ConsoleTest : public ::testing::Test {
 protected:
  ConsoleTest() { world.NewScene(); }

  // The console as the content lays it out: panel, button bar, labels, the meter.
  LogKWB* MakeConsole() {
    engine::Node* n = engine::Node::Create("Console");
    n->SetActive(false);
    auto* console = n->AddComponent<LogKWB>();
    console->log = engine::Node::Create("Log", n);
    console->buttons = engine::Node::Create("Buttons", n);
    console->logLabel =
        engine::Node::Create("LogLabel", console->log.get())->AddComponent<engine::Text>();
    console->fpsLabel = engine::Node::Create("FpsLabel", n)->AddComponent<engine::Text>();
    engine::Node* meter = engine::Node::Create("fps");
    meter->SetActive(false);
    console->fps_counter = meter->AddComponent<fpsCounter>();
    n->SetActive(true);
    return console;
  }

  test::TestWorld world;
};

TEST_F(ConsoleTest, OpensWithTheFilesBacklogAndTheStoredFlag) {
  LogController::instance();
  engine::Debug::Log("wczesniejszy wpis");
  struct Case {
    const char* name;
    bool flag;
    bool panel;
    const char* said;
  };
  for (const Case& c : std::vector<Case>{{"FlagOn", true, true, "Aktywuj Log"},
                                         {"FlagOff", false, false, "Deaktywuj Log"}}) {
    SCOPED_TRACE(c.name);
    Prefs::SetBool(Prefs::RunDebuggerOnGamaAwake, c.flag);
    world.ClearLogs();
    LogKWB* console = MakeConsole();
    EXPECT_EQ(console->log->activeSelf(), c.panel);
    EXPECT_TRUE(world.HasLog(c.said));
    EXPECT_NE(console->text.find("]    wczesniejszy wpis"), std::string::npos);
    EXPECT_EQ(console->logLabel->text, console->text);
  }
}

TEST_F(ConsoleTest, ShowsNewMessagesWhileEnabledAndNeverMoreThanTheLimit) {
  LogKWB* console = MakeConsole();
  console->ClearLog();
  engine::Debug::LogWarning("ostrzezenie");
  const std::regex record(
      R"(\n<color=#0f0>\[\d\d:\d\d:\d\d\]</color> ostrzezenie\n<color=#ff0>LOGTYPE: Warning\nSTACK TRACE: )");
  EXPECT_TRUE(std::regex_search(console->text, record)) << console->text;
  for (int i = 0; i < 300; ++i) engine::Debug::Log(std::string(60, 'x') + std::to_string(i));
  EXPECT_EQ(console->text.size(), LogKWB::kMaxCharacters);
  EXPECT_TRUE(console->text.ends_with("x299"));
  EXPECT_EQ(console->logLabel->text.size(), LogKWB::kMaxCharacters);
  console->SetEnabled(false);
  engine::Debug::Log("niewidoczny");
  EXPECT_EQ(console->text.find("niewidoczny"), std::string::npos);
  // Clearing empties the console, never the file.
  console->ClearLog();
  EXPECT_TRUE(console->text.empty());
  EXPECT_TRUE(console->logLabel->text.empty());
}

TEST_F(ConsoleTest, SwitchesItsPanelAndButtonsAndShowsTheFrameRate) {
  Prefs::SetBool(Prefs::RunDebuggerOnGamaAwake, false);
  LogKWB* console = MakeConsole();
  EXPECT_FALSE(console->log->activeSelf());
  console->Switch();
  EXPECT_TRUE(console->log->activeSelf());
  console->Switch();
  EXPECT_FALSE(console->log->activeSelf());
  // The controller's way in: the scene's console, found by the class.
  LogKWB::AktywujLog();
  EXPECT_TRUE(console->log->activeSelf());
  console->ButtonsToggle();
  EXPECT_FALSE(console->buttons->activeSelf());
  console->ButtonsToggle();
  EXPECT_TRUE(console->buttons->activeSelf());
  console->fps_counter->fps = 59.6f;
  world.RunFrames(1);
  EXPECT_EQ(console->fpsLabel->text, "FPS: 60");
  // Buttons reach it by name too.
  EXPECT_TRUE(console->CallMethod("DezaktywujLog"));
  EXPECT_FALSE(console->log->activeSelf());
  EXPECT_TRUE(console->CallMethod("AktywujLog"));
  EXPECT_TRUE(console->log->activeSelf());
}

TEST_F(ConsoleTest, TheStartFlagTogglesAndIsSaved) {
  LogKWB* console = MakeConsole();
  Prefs::SetBool(Prefs::RunDebuggerOnGamaAwake, false);
  console->RunDebuggerOnAwakeToggle();
  EXPECT_TRUE(Prefs::GetBool(Prefs::RunDebuggerOnGamaAwake));
  EXPECT_TRUE(world.HasLog("Prefs.RunDebuggerOnGamaAwake=True"));
  console->RunDebuggerOnAwakeToggle();
  EXPECT_FALSE(Prefs::GetBool(Prefs::RunDebuggerOnGamaAwake));
  EXPECT_TRUE(world.HasLog("Prefs.RunDebuggerOnGamaAwake=False"));
}

TEST_F(ConsoleTest, DraggingMovesTheConsoleByThePointersTravel) {
  LogKWB* console = MakeConsole();
  engine::PointerEventData drag;
  drag.delta = {12, -5};
  console->OnDrag(drag);
  console->OnDrag(drag);
  EXPECT_FLOAT_EQ(console->node()->localPosition().x, 24);
  EXPECT_FLOAT_EQ(console->node()->localPosition().y, -10);
  EXPECT_EQ(world.CountLogs("Drag"), 2);
}

}  // namespace
