// The score's sparkle burst as the content builds it (data/scenes/screens.json): lighting a
// gold box bursts at that box and the end of a count-up at the score, and the burst is part
// of what the interface draws over the screen, above the boxes, not left to a camera.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/core/node.h"
#include "platform/render/gl_picture.h"
#include "platform/render/graphics.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "screens/game_scene_file.h"
#include "screens/gui_score.h"
#include "screens/guis.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

class WordCounts : public GUI_Score::Counts {
 public:
  int score = 40;
  int goldBoxes = 0;
  int Score() const override { return score; }
  int GoldBoxesScore() const override { return goldBoxes; }
  void SetGoldBoxesScore(int value) override { goldBoxes = value; }
  std::string_view Wyraz() const override { return "kot"; }
};

// The gold box's colour in the content (#ffd700).
const engine::Color kGold{1, 215 / 255.0f, 0, 1};

struct Display {
  const char* name;
  int width, height;
  friend void PrintTo(const Display& d, std::ostream* os) { *os << d.name; }
};

class ScoreBurst : public ::testing::TestWithParam<Display> {
 protected:
  void SetUp() override {
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    ASSERT_NO_FATAL_FAILURE(
        test::LoadGameSceneFile(world, "screens.json", GetParam().width, GetParam().height));
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
    backend = dynamic_cast<engine::NullRenderBackend*>(&engine::RenderSystem::Current()->backend());
    ASSERT_NE(backend, nullptr);
    score = guis->Get("Score")->GetComponent<GUI_Score>();
    ASSERT_NE(score, nullptr);
    ASSERT_NE(score->explosion.get(), nullptr);
    score->counts = &counts;
    guis->SetActiveGUI("Score", true, Transition::Cut, 1);
    world.RunFrames(1);
    // Slid in, the boxes laid out for the word and dark, as the success sequence has them.
    score->ShowScore();
    world.RunFor(0.6);
    score->PrzygotujGoldBoxy();
    score->UkryjGoldBoxy();
  }
  void TearDown() override { engine::Screen::Reset(); }

  // The interface's sparkle squares of the last frame, and their middle in pixels.
  const engine::VertexBatch* Burst() const {
    for (const engine::VertexBatch& b : backend->overlays())
      if (b.blend == engine::BlendMode::Additive) return &b;
    return nullptr;
  }
  static engine::Vector2 Middle(const engine::VertexBatch& b) {
    engine::Vector2 sum{0, 0};
    for (const auto& v : b.vertices) sum += engine::Vector2(v.position.x, v.position.y);
    return sum / static_cast<float>(b.vertices.size());
  }
  int CameraSparks() const {
    int quads = 0;
    for (const auto& pass : backend->passes())
      for (const auto& b : pass.particles) quads += static_cast<int>(b.vertices.size() / 6);
    return quads;
  }

  // The burst, one frame after it was played, lies where `at` is on the screen.
  void ExpectBurstAt(const engine::Vector3& at) {
    const engine::ParticleSystem* fx = score->explosion.get();
    ASSERT_TRUE(fx->node()->activeInHierarchy());
    ASSERT_GT(fx->particleCount(), 10);
    // Born within the emitter's small circle (8 canvas units), at most a frame's flight
    // (340 units a second) away; a canvas unit is 768th of the screen's height.
    const float unit = static_cast<float>(GetParam().height) / 768.0f;
    for (const auto& p : fx->particles()) {
      const engine::Vector3 w = fx->WorldPosition(p);
      EXPECT_LT(glm::length(engine::Vector2(w.x - at.x, w.y - at.y)), 16 * unit);
    }
    const engine::VertexBatch* burst = Burst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->vertices.size(), static_cast<std::size_t>(fx->particleCount()) * 6);
    EXPECT_LT(glm::length(Middle(*burst) - engine::Vector2(at.x, at.y)), 8 * unit);
    // Over the gold boxes (drawn before it), on the screen.
    const auto& overlays = backend->overlays();
    const auto burstAt = static_cast<std::size_t>(burst - overlays.data());
    std::size_t boxesAt = overlays.size();
    for (std::size_t i = 0; i < overlays.size(); ++i)
      for (const auto& v : overlays[i].vertices)
        if (std::abs(v.color.r - 1) < 0.01f && std::abs(v.color.g - kGold.g) < 0.01f &&
            v.color.b < 0.01f && v.color.a > 0.99f)
          boxesAt = i;
    ASSERT_LT(boxesAt, overlays.size());
    EXPECT_LT(boxesAt, burstAt);
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, GetParam().width);
    EXPECT_GT(at.y, 0);
    EXPECT_LT(at.y, GetParam().height);
    EXPECT_EQ(CameraSparks(), 0);
  }

  test::GeneratedResources resources_;
  test::TestWorld world;
  WordCounts counts;
  GUIs* guis = nullptr;
  engine::NullRenderBackend* backend = nullptr;
  GUI_Score* score = nullptr;
};

TEST_P(ScoreBurst, EachLitBoxBurstsAtThatBox) {
  EXPECT_FALSE(score->explosion->node()->activeSelf());
  EXPECT_EQ(Burst(), nullptr);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    score->ZapalKolejnyGoldbox();
    world.RunFrames(1);
    ExpectBurstAt(score->goldBoxy->GetChild(i)->position());
    // The success sequence lights the next box half a second later; this burst is over.
    world.RunFor(0.5);
    EXPECT_EQ(score->explosion->particleCount(), 0);
    EXPECT_EQ(Burst(), nullptr);
  }
  EXPECT_EQ(counts.goldBoxes, 3);
}

TEST_P(ScoreBurst, TheCountUpEndsWithABurstAtTheScore) {
  // The boxes of the word first, as the success sequence lights them.
  for (int i = 0; i < 3; ++i) {
    score->ZapalKolejnyGoldbox();
    world.RunFor(0.5);
  }
  const float seconds = score->AddToScore(3, true);
  world.RunFor(seconds - 0.04);
  EXPECT_EQ(score->explosion->particleCount(), 0);
  // The end of the count-up plays the burst; it shows from the next frame on.
  ASSERT_TRUE(world.RunUntil([&] { return score->explosion->particleCount() > 0; }, 0.2));
  ExpectBurstAt(score->textScore->node()->position());
  EXPECT_EQ(score->textScore->text, "43");
}

TEST_P(ScoreBurst, AFireflyPointEndsWithoutABurst) {
  world.RunFor(score->AddToScore(1, false) + 0.1);
  EXPECT_FALSE(score->explosion->node()->activeSelf());
  EXPECT_EQ(Burst(), nullptr);
}

// The same scene drawn by OpenGL: around the lit box the burst's sparks brighten the
// screen where, a moment before, nothing was.
TEST(ScoreBurstPicture, TheSparksShowAroundTheLitBox) {
  test::GeneratedResources resources;
  if (!resources.available())
    GTEST_SKIP() << "the generated content is not built (CMake target content)";
  test::TestWorld world;
  constexpr int kW = 512, kH = 384;
  engine::Screen::Reset();
  std::string skip;
  auto backend = test::OpenPictureBackend(kW, kH, skip);
  if (!backend) GTEST_SKIP() << "no OpenGL context: " << skip;
  engine::RenderSystem::Install(world.engine(), std::move(backend));
  RegisterGameTypes();
  Prefs::DeleteAll();
  const std::string path = (test::TestWorld::SourceDir() / "data/scenes/screens.json").string();
  std::string error;
  ASSERT_TRUE(world.LoadSceneFile(path, &error)) << error;
  GUIs* guis = GUIs::instance();
  ASSERT_NE(guis, nullptr);
  auto* score = guis->Get("Score")->GetComponent<GUI_Score>();
  WordCounts counts;
  score->counts = &counts;
  guis->SetActiveGUI("Score", true, Transition::Cut, 1);
  world.RunFrames(1);
  score->ShowScore();
  world.RunFor(0.6);
  score->PrzygotujGoldBoxy();
  score->UkryjGoldBoxy();
  auto* rs = engine::RenderSystem::Current();
  auto capture = [&] {
    rs->RequestCapture();
    world.RunFrames(1);
    return rs->TakeCapture();
  };
  const auto before = capture();
  score->ZapalKolejnyGoldbox();
  world.RunFor(0.08);  // the sparks fly out past the box's edge
  const auto after = capture();
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  if (const char* out = std::getenv("TESSARO_PICTURE_OUT")) {
    std::string saveError;
    EXPECT_TRUE(engine::Graphics::SavePicture(*after, out, saveError)) << saveError;
  }
  // A ring around the box (half a box is 12 units; a unit is kH / 768 pixels), outside it.
  const engine::Vector3 box = score->goldBoxy->GetChild(0)->position();
  const float unit = kH / 768.0f;
  int brighter = 0, ring = 0;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float d = glm::length(engine::Vector2(x + 0.5f - box.x, y + 0.5f - box.y));
      if (d < 16 * unit || d > 60 * unit) continue;
      ++ring;
      const auto a = before->GetPixel(x, y), b = after->GetPixel(x, y);
      // Gold: red and green come up.
      if (b[0] - a[0] > 40 && b[1] - a[1] > 30) ++brighter;
    }
  }
  EXPECT_GT(brighter, ring / 20) << brighter << " of " << ring;
  engine::Screen::Reset();
}

INSTANTIATE_TEST_SUITE_P(Displays, ScoreBurst,
                         ::testing::Values(Display{"FourByThree", 1024, 768},
                                           Display{"Wide", 1950, 900}),
                         [](const ::testing::TestParamInfo<Display>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
