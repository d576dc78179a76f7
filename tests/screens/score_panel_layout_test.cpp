// The score panel of the real game scene (data/scenes/game.json) as it slides in after a
// word: on narrow and wide displays its gold boxes (as many as the longest word has
// letters), the two icons and the two numbers lie on its card, apart from each other,
// clear of the logo's corner buttons, and the panel slides fully off the screen again.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/prefs.h"
#include "game/register_types.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/screen.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/game_scene_file.h"
#include "screens/gui_score.h"
#include "screens/guis.h"
#include "screens/screen_box.h"
#include "support/generated_content.h"
#include "support/test_world.h"

namespace {

constexpr const char* kScore = "/Canvas/GUIs/Score";

// A rectangle on the screen, pixels from the bottom-left corner.
using Box = test::ScreenBox;
using test::BoxOf;

class Counts : public GUI_Score::Counts {
 public:
  std::string word;
  int Score() const override { return 0; }
  int GoldBoxesScore() const override { return 0; }
  void SetGoldBoxesScore(int) override {}
  std::string_view Wyraz() const override { return word; }
};

struct Case {
  const char* name;
  int width, height;
  const char* word;  // the word just spelled: one box per letter
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ScorePanelLayout : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!resources_.available())
      GTEST_SKIP() << "the generated content is not built (CMake target content)";
    ASSERT_NO_FATAL_FAILURE(
        test::LoadGameSceneFile(world, "game.json", GetParam().width, GetParam().height));
    world.RunFrames(1);
    guis = GUIs::instance();
    ASSERT_NE(guis, nullptr);
    score = guis->Get("Score")->GetComponent<GUI_Score>();
    ASSERT_NE(score, nullptr);
    counts.word = GetParam().word;
    score->counts = &counts;
    // The overlays of play, with both mute indicators up as while music and voice are off.
    guis->SetActiveGUI("Logo", true);
    guis->SetActiveGUI("Score", true);
    At("/Canvas/GUIs/Logo/ButtonMusic")->SetActive(true);
    At("/Canvas/GUIs/Logo/ButtonVO")->SetActive(true);
    world.RunFrames(1);
  }
  void TearDown() override { engine::Screen::Reset(); }

  engine::Node* At(const std::string& path) const {
    engine::Scene* scene = guis->node()->scene();
    return scene ? scene->FindPath(path) : nullptr;
  }

  // Slid in with the boxes of the word laid out and lit, as at the end of a success.
  void ShowWithBoxes() {
    score->ShowScore();
    world.RunFor(0.6);
    score->PrzygotujGoldBoxy();
    score->UkryjGoldBoxy();
    for (std::size_t i = 0; i < std::string_view(GetParam().word).size(); ++i)
      score->ZapalKolejnyGoldbox();
    // The widest counts a child reaches in a long game.
    score->textGoldBoxes->text = "9999";
    score->textScore->text = "99999";
    world.RunFrames(1);
  }

  std::vector<Box> LitBoxes() const {
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < score->goldBoxy->childCount(); ++i)
      if (const engine::Node* box = score->goldBoxy->GetChild(i); box->activeInHierarchy())
        boxes.push_back(BoxOf(box));
    return boxes;
  }

  test::GeneratedResources resources_;
  test::TestWorld world;
  GUIs* guis = nullptr;
  GUI_Score* score = nullptr;
  Counts counts;
};

TEST_P(ScorePanelLayout, BoxesIconsAndNumbersLieApartOnTheCard) {
  ASSERT_NO_FATAL_FAILURE(ShowWithBoxes());
  const Case& c = GetParam();
  const Box panel = BoxOf(At(kScore));
  const Box card = BoxOf(At(std::string(kScore) + "/Karta"));
  EXPECT_GE(panel.x0, 0);
  EXPECT_LE(panel.x1, c.width);
  EXPECT_GE(panel.y0, 0);
  EXPECT_LE(panel.y1, c.height);
  EXPECT_TRUE(card.Inside(panel));

  const std::vector<Box> boxes = LitBoxes();
  ASSERT_EQ(boxes.size(), std::string_view(c.word).size());
  std::vector<Box> parts = boxes;
  for (const char* part : {"IkonaGoldBoxes", "TextGoldBoxes", "IkonaScore", "TextScore"})
    parts.push_back(BoxOf(At(std::string(kScore) + "/" + part)));
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Box& a = parts[i];
    EXPECT_TRUE(a.Inside(card)) << a.path << " leaves the card";
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      EXPECT_FALSE(a.Overlaps(parts[j])) << a.path << " and " << parts[j].path;
  }
  // Big enough for a child to see each box: 5 % of the screen's height.
  for (const Box& b : boxes) {
    EXPECT_GE(b.width(), 0.05f * c.height) << b.path;
    EXPECT_GE(b.height(), 0.05f * c.height) << b.path;
  }
  // The row is centred on the panel, whatever the word's length.
  const float rowMiddle = 0.5f * (boxes.front().x0 + boxes.back().x1);
  EXPECT_NEAR(rowMiddle, 0.5f * (panel.x0 + panel.x1), 1.0f);

  // The widest numbers fit their rectangles (they are drawn from the left edge).
  for (engine::Text* text : {score->textGoldBoxes.get(), score->textScore.get()}) {
    SCOPED_TRACE(text->node()->Path());
    const auto* rect = text->node()->GetComponent<engine::RectTransform>();
    EXPECT_LE(text->preferredWidth(), rect->rect().width);
    EXPECT_LE(text->preferredHeight(), rect->rect().height);
  }

  // Clear of the logo's corner buttons.
  for (const char* corner : {"/Canvas/GUIs/Logo/ButtonMenu", "/Canvas/GUIs/Logo/ButtonMusic",
                             "/Canvas/GUIs/Logo/ButtonVO"})
    EXPECT_FALSE(panel.Overlaps(BoxOf(At(corner)))) << corner;
}

TEST_P(ScorePanelLayout, SlidesFullyOffTheScreenBetweenWords) {
  ASSERT_NO_FATAL_FAILURE(ShowWithBoxes());
  score->HideScore();
  world.RunFor(1.2);
  EXPECT_GE(BoxOf(At(kScore)).y0, static_cast<float>(GetParam().height));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, ScorePanelLayout,
    ::testing::Values(Case{"FourByThreeLongestWord", 1024, 768, "ABCDEFGHIJ"},
                      Case{"SixteenByNineLongestWord", 1280, 720, "ABCDEFGHIJ"},
                      Case{"PhoneLongestWord", 1950, 900, "ABCDEFGHIJ"},
                      Case{"FourByThreeOneLetter", 1024, 768, "A"},
                      Case{"PhoneThreeLetters", 1950, 900, "LEW"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
