/*
 * Plays the score display against fake counts, with generated tones, a real mixer and a real
 * layout pass. Set-up builds the row, the box pattern, the texts and the explosion, shows the
 * screen, and forgets the sounds played so far. The gold box tests then go through prepare, hide
 * and light one by one, while the count-up tests run the clock and compare the text and the
 * started clips with the expected moments.
 */
#include "screens/gui_score.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/audio_manager.h"
#include "game/prefs.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"
#include "screens/screens_fixture.h"
#include "support/tone_file.h"

namespace {

// The controller's counts as the display sees them.
class FakeCounts : public GUI_Score::Counts {
 public:
  int score = 0;
  int goldBoxes = 0;
  std::string word = "kot";
  int Score() const override { return score; }
  int GoldBoxesScore() const override { return goldBoxes; }
  void SetGoldBoxesScore(int value) override { goldBoxes = value; }
  // The view points into word, so it must not be kept across a change of word.
  std::string_view Wyraz() const override { return word; }
};

class ScoreFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    // The resources live in the world's own data directory: the two clips are short generated
    // tones, and just the mixer is copied from the game's files.
    root = world.dataDir() / "resources";
    for (const char* clip : {"score2.wav", "sukces2.wav"}) {
      std::string error;
      ASSERT_TRUE(test::WriteTone(root / clip, {.seconds = 0.5, .hz = 450}, &error)) << error;
    }
    std::filesystem::create_directories(root / "audio");
    std::filesystem::copy_file(test::TestWorld::SourceDir() / "resources/audio/main.mixer",
                               root / "audio/main.mixer");
    engine::Resources::SetRoot(root);
    engine::Node* an = engine::Node::Create("AudioManager");
    // Kept inactive until the source count and the mixer are set, because the manager needs both
    // when it wakes.
    an->SetActive(false);
    audio = an->AddComponent<AudioManager>();
    audio->audioSourcesCount = 6;
    audio->mixer = engine::Resources::Load<engine::AudioMixer>("audio/main");
    an->SetActive(true);
    audio->LoadClips("");

    // A real canvas, so the interface's layout pass runs every frame as in the game.
    engine::Screen::SetResolution(800, 600);
    engine::RenderSystem::Install(world.engine(), std::make_unique<engine::NullRenderBackend>());
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::UiSystem::Get();

    counts.score = 10;
    counts.goldBoxes = 7;
    score = AddScreen<GUI_Score>("Score");
    score->node()->SetActive(false);
    score->node()->AddComponent<engine::RectTransform>()->sizeDelta = {800, 600};
    score->counts = &counts;
    engine::Node* row = engine::Node::Create("goldBoxy", score->node());
    // Wide enough for a full row: 20 boxes of 40 and 19 gaps of 10 take 990 of the 1000 units.
    row->AddComponent<engine::RectTransform>()->sizeDelta = {1000, 50};
    auto* layout = row->AddComponent<engine::HorizontalLayoutGroup>();
    layout->childAlignment = engine::TextAnchor::MiddleCenter;
    layout->childForceExpandWidth = false;
    layout->childForceExpandHeight = false;
    layout->spacing = 10;
    // The pattern box is a child of the screen and not of the row, so it is never counted among
    // the lit boxes.
    engine::Node* box = engine::Node::Create("goldBoxWzor", score->node());
    box->AddComponent<engine::RectTransform>()->sizeDelta = {40, 40};
    engine::Node* burst = engine::Node::Create("explosion", score->node());
    score->goldBoxy = row;
    score->goldBoxWzor = box;
    score->explosion = burst->AddComponent<engine::ParticleSystem>();
    score->textScore =
        engine::Node::Create("textScore", score->node())->AddComponent<engine::Text>();
    score->textGoldBoxes =
        engine::Node::Create("textGoldBoxes", score->node())->AddComponent<engine::Text>();
    Build();
    guis->SetActiveGUI("Score", true, Transition::Cut, 1);
    world.RunFrames(1);
    // Forgets the sounds of the set-up, so the tests count their own clips only.
    world.playedClips().Clear();
  }

  // The resource root and the screen size are global and would otherwise reach the tests that run
  // after this one.
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
    engine::Screen::Reset();
  }

  int LitBoxes() const {
    int lit = 0;
    for (const auto& b : score->goldBoxy->children()) lit += b->activeSelf() ? 1 : 0;
    return lit;
  }

  std::filesystem::path root;
  AudioManager* audio = nullptr;
  FakeCounts counts;
  GUI_Score* score = nullptr;
};

TEST_F(ScoreFixture, StartMakesTwentyDarkBoxesAndShowsTheLoadedCounts) {
  // All twenty boxes exist from the start and are merely switched on and off later, which is why
  // the row is full while none is lit.
  EXPECT_EQ(score->goldBoxy->childCount(), 20u);
  EXPECT_EQ(LitBoxes(), 0);
  EXPECT_FALSE(score->goldBoxWzor->activeSelf());
  EXPECT_FALSE(score->explosion->node()->activeSelf());
  EXPECT_EQ(score->textScore->text, "10");
  EXPECT_EQ(score->textGoldBoxes->text, "7");
}

struct WordCase {
  std::string name;
  std::string word;
  int boxes;
};

TEST_F(ScoreFixture, OneBoxPerLetterUpToTwentyWithoutTheRowShifting) {
  // The second word has 7 bytes but 4 letters, so counting bytes would light 7 boxes. The last one
  // has 25 letters and stops at the 20 boxes there are.
  const std::vector<WordCase> cases = {
      {"short word", "kot", 3},
      {"letters of two bytes count once", "\xC5\xBC\xC3\xB3\xC5\x82w", 4},  // zolw
      {"exactly twenty", std::string(20, 'a'), 20},
      {"longer than twenty", std::string(25, 'a'), 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    counts.word = c.word;
    const int boxesBefore = counts.goldBoxes;
    // A counter stored before: on a fresh install it is missing and stays so until the
    // game saves it.
    Prefs::SetInt(Prefs::GoldBoxes, Prefs::GetInt(Prefs::GoldBoxes));
    const int storedBefore = Prefs::GetInt(Prefs::GoldBoxes);
    // Lights the whole row for the word and lays it out at once: the positions are read below
    // without a frame in between. They are the places the boxes must keep later.
    score->PrzygotujGoldBoxy();
    EXPECT_EQ(LitBoxes(), c.boxes);
    std::vector<float> laidOut;
    for (int i = 0; i < c.boxes; ++i)
      laidOut.push_back(score->goldBoxy->GetChild(i)->localPosition().x);
    score->UkryjGoldBoxy();
    EXPECT_EQ(LitBoxes(), 0);
    // One per letter field, as the success sequence lights them.
    for (std::size_t i = 0; i < engine::Utf8::Length(c.word); ++i) {
      // Called once per letter, so the word of 25 calls it 25 times. The last five calls find no
      // dark box and must change neither the lit boxes nor the counters.
      score->ZapalKolejnyGoldbox();
      world.RunFrames(1);
      // Every lit box already stands where the full row put it.
      for (std::size_t b = 0; b <= i && b < laidOut.size(); ++b)
        EXPECT_FLOAT_EQ(score->goldBoxy->GetChild(b)->localPosition().x, laidOut[b]);
    }
    EXPECT_EQ(LitBoxes(), c.boxes);
    // The counter runs on across the cases: from 7 to 10, 14, 34 and 54. The stored value must
    // grow by the same steps.
    EXPECT_EQ(counts.goldBoxes, boxesBefore + c.boxes);
    EXPECT_EQ(Prefs::GetInt(Prefs::GoldBoxes), storedBefore + c.boxes);
    EXPECT_EQ(score->textGoldBoxes->text, std::to_string(counts.goldBoxes));
    for (int i = 0; i < c.boxes; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FLOAT_EQ(score->goldBoxy->GetChild(i)->localPosition().x, laidOut[i]);
    }
    score->UkryjGoldBoxy();
  }
  // A centred row of three sits elsewhere than a row of twenty: the layout did run.
  counts.word = "kot";
  score->PrzygotujGoldBoxy();
  const float threeFirst = score->goldBoxy->GetChild(0)->localPosition().x;
  counts.word = std::string(20, 'a');
  score->PrzygotujGoldBoxy();
  EXPECT_NE(score->goldBoxy->GetChild(0)->localPosition().x, threeFirst);
}

TEST_F(ScoreFixture, CountUpOfNinetyTakesThreeSecondsAndEndsWithSuccess) {
  counts.word = "kot";
  // The call returns the length of the count-up in seconds, at 30 points a second: 90 / 30 = 3.
  EXPECT_FLOAT_EQ(score->AddToScore(90, true), 3.f);
  world.RunFor(1.5);
  // Half way through, the text stands at 10 + 90 * 1.5 / 3 = 55, give or take a frame or so.
  EXPECT_NEAR(std::stoi(score->textScore->text), 55, 2);
  EXPECT_EQ(world.playedClips().Count("score2"), 1);
  EXPECT_EQ(world.playedClips().Count("sukces2"), 0);
  // Now at 2.9 s, still before the end. The next 0.2 s cross the 3 s mark, where the success clip
  // and the explosion are due.
  world.RunFor(1.4);
  EXPECT_EQ(world.playedClips().Count("sukces2"), 0);
  world.RunFor(0.2);
  EXPECT_EQ(score->textScore->text, "100");
  ASSERT_EQ(world.playedClips().Count("sukces2"), 1);
  const auto& all = world.playedClips().all();
  // The looping count sound is the first clip started and the success clip the last, so their
  // start times give the length of the count-up.
  const engine::ClipStarted& score2 = all.front();
  EXPECT_TRUE(score2.loop);
  const engine::ClipStarted& sukces = all.back();
  EXPECT_EQ(sukces.clipName, "sukces2");
  EXPECT_FLOAT_EQ(sukces.pitch, 1 + 0.125f * 3);
  EXPECT_NEAR(sukces.time - score2.time, 3.0, 0.05);
  EXPECT_TRUE(score->explosion->node()->activeSelf());
  EXPECT_EQ(counts.score, 10);  // the caller adds the bonus
}

TEST_F(ScoreFixture, AFireflyPointIsShortAndSilentAtTheEnd) {
  // One point takes a thirtieth of a second. With false as the second argument the count ends at
  // 10 + 1 = 11 without the success clip.
  EXPECT_FLOAT_EQ(score->AddToScore(1, false), 1.f / 30);
  world.RunFor(0.5);
  EXPECT_EQ(score->textScore->text, "11");
  EXPECT_EQ(world.playedClips().Count("sukces2"), 0);
}

TEST_F(ScoreFixture, OverlappingCountUpsLeaveTheLaterEndingValue) {
  score->AddToScore(90, true);
  world.RunFor(1.0);
  // This one ends at about 1.03 s, while the long one runs until 3 s. At 1.2 s the long one has
  // written about 10 + 90 * 1.2 / 3 = 46 over the 11.
  score->AddToScore(1, false);  // the firefly's count-up, from the unchanged score
  world.RunFor(0.2);
  EXPECT_GT(std::stoi(score->textScore->text), 11);  // the long one writes again
  world.RunFor(2.0);
  EXPECT_EQ(score->textScore->text, "100");
}

TEST_F(ScoreFixture, ShowAndHideSwapTheTriggers) {
  auto* animator = score->node()->AddComponent<engine::Animator>();
  score->animator = animator;
  // Hiding first leaves "hide" set, so the show that follows has to clear it as well as set its
  // own trigger.
  score->HideScore();
  score->ShowScore();
  EXPECT_TRUE(animator->IsTriggerSet("show"));
  EXPECT_FALSE(animator->IsTriggerSet("hide"));
  score->HideScore();
  EXPECT_FALSE(animator->IsTriggerSet("show"));
  EXPECT_TRUE(animator->IsTriggerSet("hide"));
}

}  // namespace
