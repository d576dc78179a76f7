// The board tutorials: the drag hand (not before 5 s, from the right cube to the first
// empty field, every 2.1 s) and the field-hint hand (on the early stages only, a tap on
// the first empty field every 2.5 s).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <vector>

#include "board/tutorial_fixture.h"

namespace {

class BoardTutorials : public TutorialFixture {
 protected:
  void SetUp() override {
    Build();
    game->gdzieJestesmy = GdzieJestesmy::Gra;
    LayOutWord("KOT", {0});
  }

  // Game times (from now) at which the sparkles burst, over `seconds`, and where the hand
  // was at each burst.
  std::vector<double> Bursts(double seconds, std::vector<engine::Vector2>* hands = nullptr) {
    std::vector<double> at;
    const double start = engine::Time::time();
    bool before = false;
    world.RunUntil(
        [&] {
          const bool now = Emission() >= 200;
          if (now && !before) {
            at.push_back(engine::Time::time() - start);
            if (hands) hands->push_back(Hand());
          }
          before = now;
          return false;
        },
        seconds);
    return at;
  }
};

TEST_F(BoardTutorials, TheDragHandShowsNoEarlierThanFiveSecondsAfterCreation) {
  registry->StartTutorial("TutorialKostkaNaPlanszy");
  world.RunFor(4.9);
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(drag->animStarted);
  world.RunFor(0.2);
  EXPECT_TRUE(OverlayShown());
  EXPECT_TRUE(drag->animStarted);
  EXPECT_FLOAT_EQ(Emission(), 20.f);
}

TEST_F(BoardTutorials, TheDragHandGoesFromTheRightCubeToTheFirstEmptyField) {
  registry->StartTutorial("TutorialKostkaNaPlanszy");
  ASSERT_TRUE(world.RunUntil([&] { return drag->animStarted; }, 6));
  // Field 0 holds its cube: the hand points at field 1 ("O") from the "O" cube.
  ASSERT_EQ(drag->pole.get(), game->pola[1].get());
  ASSERT_NE(drag->kostka.get(), nullptr);
  EXPECT_EQ(drag->kostka->litera, "O");
  const engine::Vector2 cube = OnBoard(drag->kostka->node()->position());
  const engine::Vector2 field = OnBoard(game->pola[1]->node()->position());
  EXPECT_LT(glm::length(Hand() - cube), 30.f);
  world.RunFor(2.05);
  EXPECT_LT(glm::length(Hand() - field), 1.f);
  // The next drag starts from the cube again at 2.1 s.
  world.RunFor(0.15);
  EXPECT_LT(glm::length(Hand() - cube), glm::length(field - cube) * 0.2f);
}

TEST_F(BoardTutorials, TheDragHandWaitsForPlay) {
  game->gdzieJestesmy = GdzieJestesmy::GraNajazdNaPlansze;
  registry->StartTutorial("TutorialKostkaNaPlanszy");
  world.RunFor(6);
  EXPECT_FALSE(OverlayShown());
  game->gdzieJestesmy = GdzieJestesmy::Gra;
  world.RunFrames(2);
  EXPECT_TRUE(OverlayShown());
}

TEST_F(BoardTutorials, OnStageFiveTheHintTapsTheFirstEmptyFieldEveryTwoAndAHalfSeconds) {
  stage->etap = 5;
  registry->StartTutorial("TutorialPolePodpowiedz");
  std::vector<engine::Vector2> hands;
  const std::vector<double> bursts = Bursts(10, &hands);
  ASSERT_GE(bursts.size(), 3u);
  EXPECT_EQ(hint->pole.get(), game->pola[1].get());
  const engine::Vector2 field = OnBoard(game->pola[1]->node()->position());
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(glm::length(hands[i] - field), 1.f) << "taps on the field";
    if (i > 0) {
      EXPECT_NEAR(bursts[i] - bursts[i - 1], 2.5, 0.03);
    }
  }
}

TEST_F(BoardTutorials, OnStageSixTheHintNeverStarts) {
  stage->etap = 6;
  registry->StartTutorial("TutorialPolePodpowiedz");
  EXPECT_TRUE(Bursts(6).empty());
  EXPECT_FALSE(OverlayShown());
  EXPECT_FALSE(registry->IfTutorialIsAnimating("TutorialPolePodpowiedz") && OverlayShown());
}

TEST_F(BoardTutorials, TheHintMovesOnWhenItsFieldIsFilled) {
  stage->etap = 2;
  registry->StartTutorial("TutorialPolePodpowiedz");
  ASSERT_FALSE(Bursts(3.5).empty());
  // The child fills field 1: the next round points at field 2.
  for (const auto& child : game->kostki->children()) {
    if (Kostka* k = child->GetComponent<Kostka>(); k && k->litera == "O") game->pola[1]->kostka = k;
  }
  ASSERT_TRUE(world.RunUntil([&] { return hint->pole.get() == game->pola[2].get(); }, 4));
  world.RunFor(2.05);
  EXPECT_LT(glm::length(Hand() - OnBoard(game->pola[2]->node()->position())), 1.f);
}

}  // namespace
