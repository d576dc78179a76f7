// The self-playing demo in a real window: the game and the content server run as the
// programs a player starts, under an X server of the test's own, and the demo's three
// pictures are checked by their pixels: the stage menu with its cubes at rest, a word on
// the board with its fields and letter cubes, the score panel with its gold boxes.
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shots/picture_regions.h"
#include "shots/program_run.h"
#include "shots/xvfb_display.h"
#include "support/content_server_process.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;
using test::Picture;
using test::Region;
using test::Rgb;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// The demo takes its three pictures within the first word, about 45 s under the
// sanitizers; this bound only ends a game that hangs.
constexpr auto kGameTimeout = std::chrono::seconds(200);

fs::path ContentDir() {
  if (const char* v = std::getenv("TESSARO_CONTENT_DIR"); v && *v) return v;
  return test::TestWorld::SourceDir() / "build/test/content";
}

// What one run of the demo left: its pictures and what the game printed.
struct DemoRun {
  std::string error;  // why there are no pictures; empty when there are
  std::string output;
  int firstWordFields = 0;  // from the demo's "word heard" line
  Picture menu, board, success;
};

std::string Tail(const std::string& text, std::size_t lines) {
  std::size_t at = text.size();
  for (std::size_t n = 0; n <= lines && at > 0; ++n) at = text.rfind('\n', at - 1);
  return at == std::string::npos ? text : text.substr(at + 1);
}

void PlayDemo(DemoRun& run) {
  const fs::path content = ContentDir();
  if (!fs::is_directory(content / "server")) {
    run.error =
        "the generated content is missing at " + content.string() + ": build the 'content' target";
    return;
  }
  std::string root = (fs::temp_directory_path() / "tessaro-shots-XXXXXX").string();
  if (!mkdtemp(root.data())) {
    run.error = "cannot make a temporary folder";
    return;
  }
  const fs::path dir = root;
  // The run's folder goes however the run ends.
  struct Remove {
    fs::path dir;
    ~Remove() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } remove{dir};
  for (const char* sub : {"data", "cache", "shots", "uploads"}) fs::create_directories(dir / sub);

  test::XvfbDisplay display;
  if (!display.Start(kWidth, kHeight, dir / "xvfb.log", run.error)) return;
  test::ContentServerProcess server;
  test::ContentServerProcess::Options o;
  o.root = content / "server";
  o.uploads = dir / "uploads";
  if (!server.Start(o, run.error)) return;

  std::vector<std::string> environment = {
      "DISPLAY=" + display.name(),
      "TESSARO_RESOURCES_DIR=" + (content / "resources").string(),
      "TESSARO_DATA_DIR=" + (test::TestWorld::SourceDir() / "data").string(),
  };
  // SDL's X11 driver leaves libdbus's cached connection behind (not ours).
  if (!std::getenv("LSAN_OPTIONS"))
    environment.push_back(std::string("LSAN_OPTIONS=suppressions=") +
                          TESSARO_SHOTS_LSAN_SUPPRESSIONS);
  const test::ProgramResult game =
      test::RunProgram({TESSARO_GAME_EXECUTABLE, "--server", server.baseUrl(), "--data-dir",
                        (dir / "data").string(), "--cache-dir", (dir / "cache").string(), "--demo",
                        "1", "--demo-shots-only", "--screenshot-dir", (dir / "shots").string(),
                        "--window", std::to_string(kWidth) + "x" + std::to_string(kHeight)},
                       environment, kGameTimeout, dir / "game.log");
  run.output = game.output;
  server.Stop();
  display.Stop();

  if (!game.started) {
    run.error = game.output;
  } else if (game.timedOut) {
    run.error = "the game did not finish within " + std::to_string(kGameTimeout.count()) +
                " s; its last lines:\n" + Tail(game.output, 30);
  } else if (game.exitCode != 0) {
    run.error = "the game ended with status " + std::to_string(game.exitCode) +
                "; its last lines:\n" + Tail(game.output, 30);
  } else if (!run.menu.Load(dir / "shots/menu.png", run.error) ||
             !run.board.Load(dir / "shots/board.png", run.error) ||
             !run.success.Load(dir / "shots/success.png", run.error)) {
    run.error += "\nthe game's last lines:\n" + Tail(game.output, 30);
  }
  std::smatch m;
  if (std::regex_search(run.output, m, std::regex(R"(word heard: ".*" \((\d+) fields\))")))
    run.firstWordFields = std::stoi(m[1].str());

  // TESSARO_SHOTS_OUT=DIR keeps the pictures.
  if (const char* keep = std::getenv("TESSARO_SHOTS_OUT"); keep && *keep) {
    std::error_code ec;
    fs::create_directories(keep, ec);
    fs::copy(dir / "shots", keep,
             fs::copy_options::overwrite_existing | fs::copy_options::recursive, ec);
  }
}

// --- the scene's layout, from its files ---

nlohmann::json ReadScenePart(const std::string& file) {
  std::ifstream in(test::TestWorld::SourceDir() / "data/scenes/game" / file);
  return nlohmann::json::parse(in, nullptr, false);
}

const nlohmann::json* FindNode(const nlohmann::json& nodes, const std::string& name) {
  if (!nodes.is_array()) return nullptr;
  for (const auto& n : nodes) {
    if (n.value("name", "") == name) return &n;
    if (n.contains("children"))
      if (const auto* found = FindNode(n["children"], name)) return found;
  }
  return nullptr;
}

const nlohmann::json* Fields(const nlohmann::json& node, const std::string& type) {
  const auto components = node.find("components");
  if (components == node.end() || !components->is_array()) return nullptr;
  for (const auto& c : *components)
    if (c.value("type", "") == type && c.contains("fields")) return &c["fields"];
  return nullptr;
}

struct Point3 {
  double x = 0, y = 0, z = 0;
};

Point3 PositionOf(const nlohmann::json& node) {
  const auto p = node.value("position", std::vector<double>{0, 0, 0});
  return {p.at(0), p.at(1), p.at(2)};
}

// The stage menu as the menu camera shows it at rest: the rig glides back to where the
// scene puts it, the camera sits at the rig looking along +z with no turn.
struct MenuLayout {
  bool ok = false;
  Rgb sky{};
  double fieldOfView = 60;  // vertical, degrees
  Point3 camera, firstCube, secondCube;

  // Where a point of the menu lands in a picture of this size (pixels from top-left).
  std::array<double, 2> Project(const Point3& p, int width, int height) const {
    const double focal = 0.5 * height / std::tan(fieldOfView * std::numbers::pi / 360.0);
    const double depth = p.z - camera.z;
    return {0.5 * width + (p.x - camera.x) * focal / depth,
            0.5 * height - (p.y - camera.y) * focal / depth};
  }
};

MenuLayout ReadMenuLayout() {
  MenuLayout m;
  const nlohmann::json menu = ReadScenePart("menu.json");
  if (!menu.is_object()) return m;
  const auto* rig = FindNode(menu["nodes"], "TouchController");
  const auto* cameraNode = FindNode(menu["nodes"], "CameraMenu");
  const auto* first = FindNode(menu["nodes"], "KostkaMenu01");
  const auto* second = FindNode(menu["nodes"], "KostkaMenu02");
  const auto* camera = cameraNode ? Fields(*cameraNode, "Camera") : nullptr;
  if (!rig || !camera || !first || !second) return m;
  m.camera = PositionOf(*rig);
  m.sky = test::ParseColour(camera->value("backgroundColor", ""));
  m.fieldOfView = camera->value("fieldOfView", 60.0);
  m.firstCube = PositionOf(*first);
  m.secondCube = PositionOf(*second);
  m.ok = true;
  return m;
}

// The score panel (data/scenes/game/screens_main.json), in canvas units of a canvas that
// scales with the screen's height against 768: 600 x 160 at the top centre, 20 below the
// top edge when shown; the gold boxes (24 units square) in a row 30 above its middle; the
// gold-box count and the score as texts 200 x 50, 150 left and right of the middle and 40
// below it, their text at the rectangle's left.
constexpr double kCanvasHeight = 768;
constexpr double kPanelTop = 20, kPanelHeight = 160;
constexpr double kGoldRowAbove = 30, kGoldBox = 24;
constexpr double kTextsBelow = 40, kTextOffset = 150, kTextWidth = 200, kTextHeight = 50;

// --- what pixels show ---

// The menu's sky and its darker edges: clearly blue.
bool SkyLike(Rgb p) { return p[2] >= p[0] + 60 && p[2] >= p[1]; }
// Letters on the cubes: near white.
bool LetterWhite(Rgb p) {
  return std::min({p[0], p[1], p[2]}) >= 235 &&
         std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 25;
}
// Stage 1's raspberry cubes (the demo starts with stage 1 on fresh data): pink-red,
// neither the ground's orange and yellow (no blue in them) nor its browns (darker).
bool Raspberry(Rgb p) {
  return p[0] >= 180 && p[0] - p[1] >= 70 && p[0] - p[2] >= 30 && p[2] >= 80;
}
// A field's plate under its translucent blue mark: pale blue.
bool FieldMark(Rgb p) {
  return p[2] >= 225 && p[0] >= 150 && p[0] <= 215 && p[1] - p[0] >= 10 && p[2] - p[1] >= 10;
}
// The gold boxes (#ffd700, darker where the edge shading lies over them).
bool Gold(Rgb p) {
  return p[0] >= 150 && p[1] >= 0.6 * p[0] && p[1] <= 0.92 * p[0] && p[2] <= 0.35 * p[0];
}
bool TextWhite(Rgb p) { return std::min({p[0], p[1], p[2]}) >= 220; }

class DemoShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = std::make_unique<DemoRun>();
    PlayDemo(*run_);
  }
  static void TearDownTestSuite() { run_.reset(); }

  void SetUp() override { ASSERT_TRUE(run_->error.empty()) << run_->error; }

  static std::unique_ptr<DemoRun> run_;
};

std::unique_ptr<DemoRun> DemoShots::run_;

TEST_F(DemoShots, EveryPictureIsTheWindowWithSomethingDrawn) {
  const struct {
    const char* name;
    const Picture* picture;
  } cases[] = {{"menu", &run_->menu}, {"board", &run_->board}, {"success", &run_->success}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.picture->width(), kWidth);
    EXPECT_EQ(c.picture->height(), kHeight);
    // A blank or single-colour frame spreads by a few levels at most.
    EXPECT_GT(c.picture->BrightnessSpread(c.picture->Whole()), 20.0);
  }
}

TEST_F(DemoShots, MenuShowsTheStageCubesAtRestOnTheSky) {
  const Picture& p = run_->menu;
  const MenuLayout layout = ReadMenuLayout();
  ASSERT_TRUE(layout.ok) << "data/scenes/game/menu.json lacks the rig, camera or cubes";

  // Left of the first stage's cube there is only sky, in its own colour: the black
  // cover the menu fades in from has gone.
  const double clearSky = p.Share(p.Part(0.12, 0.4, 0.22, 0.6),
                                  [&](Rgb c) { return test::Distance(c, layout.sky) < 24; });
  EXPECT_GT(clearSky, 0.9) << "the sky is not its colour: the menu had not settled";

  // The first two stage cubes where the menu camera at rest puts them: mostly cube
  // colours around their middles (the cubes spin, so only a core smaller than any of their
  // sides is checked).
  const double core = 0.05 * p.height();
  const auto first = layout.Project(layout.firstCube, p.width(), p.height());
  const auto second = layout.Project(layout.secondCube, p.width(), p.height());
  EXPECT_GT(p.Share(Region::Around(first[0], first[1], core), [](Rgb c) { return !SkyLike(c); }),
            0.7)
      << "no cube at " << first[0] << ", " << first[1];
  EXPECT_GT(p.Share(Region::Around(second[0], second[1], core), [](Rgb c) { return !SkyLike(c); }),
            0.5)
      << "no cube at " << second[0] << ", " << second[1];
}

TEST_F(DemoShots, BoardShowsTheWordsFieldsAndLetterCubes) {
  const Picture& p = run_->board;
  // The middle of the board, where the row of fields and the cubes lie.
  const Region board = p.Part(0.25, 0.35, 0.75, 0.9);
  EXPECT_GT(p.Share(board, Raspberry), 0.03) << "no letter cubes";
  EXPECT_GT(p.Share(board, LetterWhite), 0.005) << "no letters on the cubes";
  // The picture is taken with the word partly spelled: a field still shows its mark.
  EXPECT_GT(p.Share(board, FieldMark), 0.01) << "no empty field";
}

TEST_F(DemoShots, SuccessShowsTheScorePanelWithItsGoldBoxes) {
  const Picture& p = run_->success;
  ASSERT_GT(run_->firstWordFields, 0) << "the demo named no word:\n" << run_->output;
  const double s = p.height() / kCanvasHeight;
  const double middleX = 0.5 * p.width();
  const double panelMiddle = (kPanelTop + 0.5 * kPanelHeight) * s;

  // One lit box per letter in the gold row, where the board picture (same word, same
  // camera, panel away) has none.
  const double rowY = panelMiddle - kGoldRowAbove * s;
  const Region row{static_cast<int>(middleX - 300 * s), static_cast<int>(rowY - kGoldBox * s),
                   static_cast<int>(middleX + 300 * s), static_cast<int>(rowY + kGoldBox * s)};
  const double boxArea = kGoldBox * s * kGoldBox * s;
  EXPECT_GT(p.CountNew(row, run_->board, Gold), 0.6 * run_->firstWordFields * boxArea)
      << "the gold boxes are not lit in the score panel";

  // The gold-box count and the score below them.
  const double textY = panelMiddle + kTextsBelow * s;
  for (double side : {-1.0, 1.0}) {
    const double left = middleX + side * kTextOffset * s - 0.5 * kTextWidth * s;
    const Region text{static_cast<int>(left), static_cast<int>(textY - 0.5 * kTextHeight * s),
                      static_cast<int>(left + kTextWidth * s),
                      static_cast<int>(textY + 0.5 * kTextHeight * s)};
    EXPECT_GT(p.CountNew(text, run_->board, TextWhite), 20)
        << (side < 0 ? "no gold-box count" : "no score") << " in the score panel";
  }
}

}  // namespace
