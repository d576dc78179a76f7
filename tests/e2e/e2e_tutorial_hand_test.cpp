// The first-time tutorial hands as a child sees them on a first start: when the menu's swipe
// tutorial or the board's drag tutorial begins, its hand lies wholly on the screen, fully
// opaque, and no screen drawn after the overlay lies over it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/tutorial_controller.h"
#include "e2e/game_run.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "screens/screen_box.h"

namespace {

using test::GameRun;

struct HandCase {
  const char* name;
  const char* tutorial;  // the tutorial whose hand must show
  GdzieJestesmy where;   // where the child is when it shows
  double secondsToShow;  // game time the tutorial may take to begin
};

const HandCase kCases[] = {
    {"the menu's swipe hand", "TutorialTouchController", GdzieJestesmy::MenuKostki, 60},
    {"the board's drag hand", "TutorialKostkaNaPlanszy", GdzieJestesmy::Gra, 10},
};

TEST(TutorialHand, OnAFirstStartTheHandIsOnTheScreenAndUncovered) {
  for (const HandCase& c : kCases) {
    SCOPED_TRACE(c.name);
    GameRun game;
    std::string error;
    ASSERT_TRUE(game.StartServer(error)) << error;
    ASSERT_TRUE(game.Start(error)) << error;
    // The child chooses a language; then hands off the screen until the tutorial begins.
    const GdzieJestesmy where = c.where;
    ASSERT_TRUE(game.PlayUntil(
        [where] {
          Tessaro* t = Tessaro::instance();
          return t && t->gdzieJestesmy == where;
        },
        300, "EN"))
        << game.playLog();
    TutorialController* tutorials = TutorialController::instance();
    ASSERT_NE(tutorials, nullptr);
    const std::string name = c.tutorial;
    ASSERT_TRUE(
        game.RunUntil([&] { return tutorials->IfTutorialIsAnimating(name); }, c.secondsToShow));
    // Let the hand's animation take it to where it starts its gesture.
    game.world().RunFrames(60);
    ASSERT_TRUE(tutorials->IfTutorialIsAnimating(name));

    engine::Node* overlay = game.Find("/Canvas/GUIs/Tutorial1");
    engine::Node* hand = game.Find("/Canvas/GUIs/Tutorial1/Hand");
    ASSERT_TRUE(overlay && hand);
    ASSERT_TRUE(hand->activeInHierarchy()) << "the overlay is off";
    EXPECT_GT(engine::CanvasGroup::EffectiveAlpha(hand), 0.99f) << "the hand is see-through";
    auto* image = hand->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_GT(image->color.a, 0.99f);

    const test::ScreenBox screen{"screen", 0, 0, static_cast<float>(engine::Screen::width()),
                                 static_cast<float>(engine::Screen::height())};
    const test::ScreenBox box = test::BoxOf(hand);
    EXPECT_GT(box.width(), 0);
    EXPECT_GT(box.height(), 0);
    EXPECT_TRUE(box.Inside(screen))
        << "hand at " << box.x0 << "," << box.y0 << " to " << box.x1 << "," << box.y1;

    // Screens are drawn in their order under the screen manager: none shown after the
    // overlay may lie over the hand.
    bool after = false;
    for (const auto& screenNode : overlay->parent()->children()) {
      if (screenNode.get() == overlay) {
        after = true;
        continue;
      }
      if (!after || !screenNode->activeInHierarchy()) continue;
      if (engine::CanvasGroup::EffectiveAlpha(screenNode.get()) <= 0) continue;
      EXPECT_FALSE(test::BoxOf(screenNode.get()).Overlaps(box))
          << screenNode->name << " covers the hand";
    }
  }
}

}  // namespace
