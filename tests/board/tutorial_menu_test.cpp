// The stage-menu tutorials: the swipe (the menu drifts away until the hand shows, passed
// when the camera is back at the stage) and the stage tap (the hand travels to the stage's
// cube and taps it with sparkles).
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <vector>

#include "board/behavior_tutorial2.h"
#include "board/tutorial_fixture.h"

namespace {

using MenuTutorials = TutorialFixture;

TEST_F(MenuTutorials, TheMenuDriftsAwayUntilTheSwipeHandShows) {
  Build();
  registry->StartTutorial("TutorialTouchController");
  world.RunFor(1);
  EXPECT_GT(rig->position().x, 0.f) << "pushed to the right";
  EXPECT_FALSE(touch->animStarted);
  ASSERT_TRUE(world.RunUntil([&] { return touch->animStarted; }, 20));
  EXPECT_GT(rig->position().x - marker->position().x, TutorialTouchController::DriftBeforeHand);
  EXPECT_TRUE(OverlayShown());
  engine::Animator* animator = overlay->GetAnimator();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->enabled());
  EXPECT_TRUE(animator->IsTriggerSet("tTouchController"));
}

TEST_F(MenuTutorials, TheSwipeIsPassedWhenTheCameraComesBackAndTheTapTutorialFollows) {
  Build();
  registry->StartTutorial("TutorialTouchController");
  ASSERT_TRUE(world.RunUntil([&] { return touch->animStarted; }, 20));
  // The child swipes the menu back: 1.5 units away is not yet close enough.
  rigBody->isKinematic = true;
  rig->SetPosition({marker->position().x + 1.5f, 3, -8.3f});
  world.RunFrames(2);
  EXPECT_TRUE(On(touch));
  EXPECT_FALSE(On(kostkaMenu));
  rig->SetPosition({marker->position().x + 0.9f, 3, -8.3f});
  world.RunFrames(1);
  EXPECT_FALSE(On(touch));
  EXPECT_TRUE(Prefs::GetBool("TutorialTouchController"));
  EXPECT_TRUE(On(kostkaMenu));
  world.RunFrames(1);
  EXPECT_TRUE(OverlayShown()) << "the tap tutorial's hand";
}

TEST_F(MenuTutorials, TheSwipeWaitsOutsideTheStageMenu) {
  Build();
  game->gdzieJestesmy = GdzieJestesmy::KostkaMenuNajazd;
  registry->StartTutorial("TutorialTouchController");
  world.RunFor(2);
  EXPECT_FLOAT_EQ(rig->position().x, 0.f);
  EXPECT_FALSE(touch->animStarted);
}

TEST_F(MenuTutorials, TheTapHandTravelsToTheStageAndTapsWithSparkles) {
  Build();
  registry->StartTutorial("TutorialKostkaMenu");
  world.RunFrames(1);
  EXPECT_TRUE(OverlayShown());
  const engine::Vector2 target = overlay->CanvasPosition(cameraMenu, marker->position());
  const float way = glm::length(target - GUI_Tutorial1::HandParked);
  // 500 canvas units a second: half way after half the time.
  world.RunFor(way / 2 / TutorialKostkaMenu::HandSpeed);
  EXPECT_NEAR(glm::length(target - Hand()), way / 2, 15.f);
  float sparkles = 0;
  ASSERT_TRUE(world.RunUntil(
      [&] {
        sparkles = std::max(sparkles, Emission());
        return sparkles > 0;
      },
      way / TutorialKostkaMenu::HandSpeed + 0.2));
  EXPECT_FLOAT_EQ(sparkles, 200.f);
  EXPECT_LT(glm::length(target - Hand()), TutorialKostkaMenu::TapDistance);
  // After the tap the hand starts over from its parking place.
  world.RunFor(TutorialKostkaMenu::HideHandDelay + 0.02);
  EXPECT_GT(glm::length(target - Hand()), way - 30);
  EXPECT_FLOAT_EQ(Emission(), 0.f);
}

TEST_F(MenuTutorials, TheSwipeHandEasesTowardsTheFirstStageAsTheMenuCameraSeesIt) {
  Build();
  auto* ease = overlay->node()->AddComponent<BehaviorTutorial2>();
  ease->rectTransform = overlay->hand->GetComponent<engine::RectTransform>();
  ease->canvas = canvas;
  ease->lerpSpeed = 5;
  engine::Animator* animator = overlay->GetAnimator();
  engine::AnimatorState swipe;
  swipe.name = "Swipe";
  swipe.length = 1;
  swipe.loop = true;
  swipe.behaviours = {ease};
  animator->states = {swipe};
  overlay->node()->SetActive(true);
  overlay->ParkHand();
  world.RunFrames(1);
  const engine::Vector2 target = overlay->CanvasPosition(cameraMenu, marker->position());
  // Each frame covers dt x lerpSpeed (a tenth) of what is left.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const float before = glm::length(target - Hand());
    world.RunFrames(1);
    EXPECT_NEAR(glm::length(target - Hand()), before * 0.9f, 0.5f);
  }
}

}  // namespace
