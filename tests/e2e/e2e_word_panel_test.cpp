// The stage menu's word panel as a child sees it on the way back from a stage: the word
// just solved shows at once, its letters side by side, one picture per letter, big enough
// to read, the whole panel on the screen and no cube over it, on every screen shape.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/kostka_menu.h"
#include "content/panel_etap.h"
#include "content/panel_word.h"
#include "e2e/game_run.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/utf8.h"

namespace {

using test::GameRun;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void Add(const engine::Vector3& p) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  float height() const { return y1 - y0; }
};

// Where an element of the menu's world-space canvas lies on the screen, in pixels.
Box OnScreen(const engine::Camera& camera, const engine::Node& n) {
  Box b;
  for (const auto& c : n.GetComponent<engine::RectTransform>()->GetWorldCorners())
    b.Add(camera.WorldToScreenPoint(c));
  return b;
}

// Everything a spinning cube can cover: its mesh's corners in every turn it passes through.
Box CubeReach(const engine::Camera& camera, engine::Node& cube) {
  const engine::Quaternion was = cube.localRotation();
  const engine::Bounds bounds = cube.GetComponent<engine::MeshFilter>()->sharedMesh->bounds();
  Box b;
  constexpr int kTurns = 24;
  for (int i = 0; i < kTurns; ++i) {
    for (int j = 0; j < kTurns; ++j) {
      const float a = 6.2831853f * static_cast<float>(i) / kTurns;
      const float e = 3.1415927f * static_cast<float>(j) / kTurns;
      cube.SetLocalRotation(engine::math::AngleAxis(glm::degrees(a), engine::Vector3(0, 1, 0)) *
                            engine::math::AngleAxis(glm::degrees(e), engine::Vector3(1, 0, 0)));
      for (int k = 0; k < 8; ++k) {
        const engine::Vector3 local(k & 1 ? bounds.max().x : bounds.min().x,
                                    k & 2 ? bounds.max().y : bounds.min().y,
                                    k & 4 ? bounds.max().z : bounds.min().z);
        b.Add(camera.WorldToScreenPoint(cube.TransformPoint(local)));
      }
    }
  }
  cube.SetLocalRotation(was);
  return b;
}

struct Display {
  const char* name;
  int width, height;
};

TEST(WordPanel, AWordSolvedShowsAtOnceLetterByLetterReadableAndUncovered) {
  GameRun game;
  std::string error;
  ASSERT_TRUE(game.StartServer(error)) << error;
  ASSERT_TRUE(game.Start(error)) << error;
  // The first word of stage 1 spelled, the next one on the board: Back to the menu.
  auto firstSolved = [] {
    Tessaro* t = Tessaro::instance();
    return t && t->gdzieJestesmy == GdzieJestesmy::Gra && !t->etapy.empty() &&
           t->etapy[0]->panelEtap->words[0]->ulozone;
  };
  ASSERT_TRUE(game.PlayUntil(firstSolved, 600, "EN")) << game.playLog();
  game.PressBack();
  Tessaro* t = Tessaro::instance();
  ASSERT_TRUE(game.RunUntil([t] { return t->gdzieJestesmy == GdzieJestesmy::MenuKostki; }, 10));
  game.world().RunFrames(3);

  Etap* stage = t->etapy[0].get();
  PanelEtap* panel = stage->panelEtap.get();
  ASSERT_TRUE(panel->node()->activeInHierarchy()) << "the panel waits for a restart";
  PanelWord* word = panel->words[0].get();
  ASSERT_TRUE(word->node()->activeInHierarchy());
  for (std::size_t i = 1; i < panel->words.size(); ++i)
    EXPECT_FALSE(panel->words[i]->node()->activeSelf()) << "an unsolved word shows";
  const std::u32string letters = engine::Utf8::Decode(word->wyraz);
  ASSERT_EQ(word->litery.size(), letters.size()) << word->wyraz;

  const engine::Camera& camera = *t->cameraMenu;
  const std::vector<Display> displays = {
      {"4:3", 960, 720}, {"16:9", 1280, 720}, {"19.5:9", 1560, 720}, {"16:9 big", 1920, 1080}};
  for (const Display& d : displays) {
    SCOPED_TRACE(d.name);
    engine::Screen::SetResolution(d.width, d.height);
    game.world().RunFrames(2);
    const float minLetter = 24.f * static_cast<float>(d.height) / 720.f;

    // One picture per letter, in a row from left to right, none over another.
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < word->litery.size(); ++i) {
      engine::Image* image = word->litery[i].get();
      ASSERT_TRUE(image && image->node()->activeInHierarchy()) << i;
      EXPECT_NE(image->sprite.get(), nullptr) << "letter " << i << " shows no picture";
      boxes.push_back(OnScreen(camera, *image->node()));
      EXPECT_GE(boxes.back().height(), minLetter) << "letter " << i;
    }
    for (std::size_t i = 1; i < boxes.size(); ++i) {
      EXPECT_GE(boxes[i].x0, boxes[i - 1].x1 - 0.5f) << "letters " << i - 1 << " and " << i;
      EXPECT_NEAR(boxes[i].y0, boxes[0].y0, 1.f) << "letter " << i << " left the row";
    }
    // The number of the stage is as big as the letters.
    engine::Node* number = panel->node()->Find("Naglowek/Numer");
    ASSERT_NE(number, nullptr);
    EXPECT_GE(OnScreen(camera, *number).height(), minLetter);

    // The whole panel on the screen, and no cube over any of it.
    const Box whole = OnScreen(camera, *panel->node());
    EXPECT_GE(whole.x0, 0);
    EXPECT_GE(whole.y0, 0);
    EXPECT_LE(whole.x1, static_cast<float>(d.width));
    EXPECT_LE(whole.y1, static_cast<float>(d.height));
    for (const auto& e : t->etapy) {
      engine::Node* cube = e->kostkaMenu->node();
      if (!cube->activeInHierarchy()) continue;
      EXPECT_FALSE(CubeReach(camera, *cube).Overlaps(whole)) << cube->name << " covers the panel";
    }
  }
  engine::Screen::SetResolution(1280, 720);
}

}  // namespace
