// The letter cube: what it says when touched, its weight in a field, its housekeeping, a
// cancelled touch and its knock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/kostka.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "content/audio_source_kwb.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace play {
namespace {

using LetterCube = PlayTest;

// Touching a cube speaks its letter by stage.
struct SpeechCase {
  const char* name;
  int etap;
  std::vector<std::string> heard;  // after the touch, in order
  float letterAfter;               // seconds from the touch to the letter
};
// PlayTest is a plain fixture, so the parameter comes in through the separate interface. TEST_P
// needs both.
class CubeSpeech : public PlayTest, public ::testing::WithParamInterface<SpeechCase> {};

TEST_P(CubeSpeech, TouchingACubeSpeaksByStage) {
  StartWord({.etap = GetParam().etap, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  world.RunFor(1);  // the word's recording has ended
  // Forgets the word's own recording, so that only what the touch causes is compared.
  world.playedClips().Clear();
  const double touched = engine::Time::time();
  touch.Touch(Screen(k->node()->position()));
  // The finger stays down for the whole second, which gives stage 2 time to play both of its
  // clips, one after the other.
  world.RunFor(1);
  touch.Release();

  std::vector<std::string> heard;
  // Keeps only the clips of the voice group; a knock or another effect must not upset the
  // comparison.
  for (const auto& c : world.playedClips().all())
    if (c.group == "VO") heard.push_back(c.clipName);
  EXPECT_EQ(heard, GetParam().heard);
  // At stage 10 no letter is played, so there is nothing to time and the check is skipped.
  if (const auto* letter = world.playedClips().Last("K")) {
    EXPECT_NEAR(letter->time - touched, GetParam().letterAfter, 0.05);
  }
}

// Stage 2 says the word "letter" first, so the letter itself comes kLetterClip seconds later.
// Stages 3 and 9 say the letter at once, and stage 10 says nothing, so its last number is never
// read.
INSTANTIATE_TEST_SUITE_P(
    Stages, CubeSpeech,
    ::testing::Values(SpeechCase{"Stage2", 2, {"letter", "K"}, PlayTest::kLetterClip},
                      SpeechCase{"Stage3", 3, {"K"}, 0.0f}, SpeechCase{"Stage9", 9, {"K"}, 0.0f},
                      SpeechCase{"Stage10", 10, {}, 0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterCube, ACubeTouchedWhileTheNarratorSpeaksIsPickedUpInSilence) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("O");
  t->Lektor("kot");
  world.RunFrames(2);
  // Makes sure the narrator really is speaking; otherwise the silence below would prove nothing.
  ASSERT_TRUE(t->audioLektor->audioSource->isPlaying());
  world.playedClips().Clear();
  touch.Touch(Screen(k->node()->position()));
  EXPECT_TRUE(k->isDragging);
  // The pick-up itself is complete, with gravity off and drag at 25. Only the spoken letter is
  // left out.
  EXPECT_FALSE(k->rb->useGravity);
  EXPECT_FLOAT_EQ(k->rb->drag, 25);
  EXPECT_EQ(world.playedClips().Count("O"), 0);
  touch.Release();
}

// Let go at a distance from its field's centre, a cube is heavy or light.
struct MassCase {
  const char* name;
  float offset;  // board units
  bool inField;
};
class CubeMass : public PlayTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(CubeMass, LetGoCloseToItsFieldACubeBecomesHeavy) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  Pole* p = Field(0);
  // Assigned by hand, so that the distance alone decides and no drop has to be played out.
  k->pole = p;
  const engine::Vector3 c = p->node()->position();
  // The offset is scaled by t->w, so the limit of 0.2 is a fraction of that size and not a world
  // distance.
  k->node()->SetPosition({c.x + GetParam().offset * t->w, 0.5f * t->w, c.z});
  EXPECT_EQ(k->CzyWpolu(), GetParam().inField);
  // No frame runs between the move and this line, so the mass is the work of CzyWpolu itself and
  // has to be read after it.
  EXPECT_FLOAT_EQ(k->rb->mass, GetParam().inField ? 100 : 1);
}

// The limit is inclusive: 0.2 still counts as in the field and gives mass 100, while 0.201 is out
// and gives 1.
INSTANTIATE_TEST_SUITE_P(Distances, CubeMass,
                         ::testing::Values(MassCase{"OnTheCentre", 0, true},
                                           MassCase{"AtTheEdge", 0.2f, true},
                                           MassCase{"JustOver", 0.201f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LetterCube, ACubeBelowTheBoardIsPutBackAboveItWithinThreeSeconds) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("T");
  k->rb->useGravity = false;  // stays down there until the check finds it
  k->node()->SetPosition({1, -2, 1});
  k->rb->SetVelocity({0, -0.5f, 0});
  // The position is checked only now and then, up to 3 s apart; the extra 0.1 s is slack. The cube
  // is put back at height 10, so passing 9 means it was rescued.
  const bool rescued = world.RunUntil([&] { return k->node()->position().y > 9; }, 3.1);
  EXPECT_TRUE(rescued);
  // All three coordinates are compared: the cube went down at x = 1, z = 1 and comes back over the
  // middle.
  EXPECT_NEAR(glm::length(k->node()->position() - engine::Vector3(0, 10, 0)), 0, 1e-3f);
  // From up there it falls back onto the board.
  k->rb->useGravity = true;
  world.RunFor(3);
  EXPECT_GT(k->node()->position().y, 0);
  EXPECT_LT(k->node()->position().y, 1.5f);
}

TEST_F(LetterCube, ACubeLyingOnAFieldThatDidNotTakeItIsNudgedAlongZAndBack) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  Pole* p = Field(2);
  p->collider->SetEnabled(false);  // the field does not see it
  // Keeps gravity and contacts from moving the cube, so any movement seen is the nudge.
  k->rb->isKinematic = true;
  const engine::Vector3 spot = p->node()->position() + engine::Vector3(0, 0.5f * t->w, 0);
  k->node()->SetPosition(spot);
  float furthest = 0;
  world.RunUntil(
      [&] {
        // The condition also does the measuring: it runs again and again while the world advances
        // and keeps the largest shift along z. It stops at 0.09, just short of the full nudge of
        // about 0.1.
        furthest = std::max(furthest, k->node()->position().z - spot.z);
        return furthest > 0.09f;
      },
      3.1);
  EXPECT_NEAR(furthest, 0.1f, 0.02f);
  world.RunFor(0.6);
  EXPECT_NEAR(k->node()->position().z, spot.z, 1e-3f);
  // The nudge alone must not give the cube a field; with the collider off, none has taken it.
  EXPECT_EQ(k->pole.get(), nullptr);
}

// Cancelling is not letting go. The cube stays marked as dragged, without gravity, with the high
// drag and with the last pulling force still set.
TEST_F(LetterCube, ACancelledTouchLeavesTheCubeBeingDragged) {
  StartWord({.etap = 10, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("O");
  const engine::Vector2 at = Screen(k->node()->position());
  touch.Touch(at);
  touch.Drag({at + engine::Vector2(40, 0)}, 3);
  touch.Cancel();
  EXPECT_TRUE(world.HasLog("touchCancelledhandler"));
  EXPECT_TRUE(k->isDragging);
  EXPECT_FALSE(k->rb->useGravity);
  EXPECT_FLOAT_EQ(k->rb->drag, 25);
  EXPECT_NE(k->force, engine::Vector3(0, 0, 0));
}

TEST_F(LetterCube, TwoQuickKnocksMakeOneSound) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  ASSERT_TRUE(board->audioKlocek && board->audioKlocek->clip);
  world.playedClips().Clear();
  // An empty collision is enough here, because the speed that counts is set on the cube's own
  // body.
  engine::Collision hit;
  k->rb->SetVelocity({0, -5, 0});
  k->OnCollisionEnter(hit);
  world.RunFor(0.3);
  // Set again before each knock, since the time in between changes the speed.
  k->rb->SetVelocity({0, -5, 0});
  k->OnCollisionEnter(hit);
  world.RunFrames(1);
  EXPECT_EQ(world.playedClips().Count("klocek01"), 1);
  world.RunFor(0.3);
  k->rb->SetVelocity({0, -5, 0});
  k->OnCollisionEnter(hit);
  world.RunFrames(1);
  // The knocks come at about 0, 0.3 and 0.6 s. The second falls too close to the first and is
  // swallowed, and the third is heard.
  EXPECT_EQ(world.playedClips().Count("klocek01"), 2);
  EXPECT_GE(board->audioKlocek->pitch, 0.8f);
  EXPECT_LE(board->audioKlocek->pitch, 1.8f);
}

TEST_F(LetterCube, ASlowTouchMakesNoKnock) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  world.playedClips().Clear();
  engine::Collision hit;
  // Just under the speed that makes a sound; the test above shows that 5 is enough.
  k->rb->SetVelocity({0, -1.9f, 0});
  k->OnCollisionEnter(hit);
  world.RunFrames(1);
  EXPECT_EQ(world.playedClips().Count("klocek01"), 0);
}

TEST_F(LetterCube, TheLetterTextureKeepsTheStyleAndLowerCasesTheLetter) {
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}}});
  world.ClearLogs();
  Kostka* k = t->NowaKostka("Ą", {0, 3, 0}, etap);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->litera, "Ą");
  EXPECT_EQ(k->node()->name, "Kostka Ą");
  EXPECT_TRUE(k->node()->activeSelf());
  EXPECT_TRUE(world.HasLog("Litera: Ą"));
  EXPECT_FLOAT_EQ(k->node()->localScale().x, 10 * t->w);
  // The textures are asked for by their names: the stem of the stage cube's face, lower
  // case, and the letter in small letters.
  for (const auto& l : world.logs())
    if (l.message.find("malina") != std::string::npos) {
      // Both name patterns are accepted, with and without the extra _n. The letter takes two bytes
      // in UTF-8, so lower-casing that knows only ASCII would leave it a capital and fail here.
      EXPECT_TRUE(l.message.find("malina_ą") != std::string::npos ||
                  l.message.find("malina_n_ą") != std::string::npos)
          << l.message;
    }
}

TEST_F(LetterCube, LiteraWithNoTextSaysSoAndLeavesTheCubeHidden) {
  MakeEtap({.etap = 3});
  Kostka* k = t->NowaKostka("K", {0, 3, 0}, etap);
  // Hidden by hand, because a new cube comes out active; only then can the test see that the empty
  // text doesn't show it.
  k->node()->SetActive(false);
  k->Litera("");
  EXPECT_TRUE(world.HasLog("s == null"));
  EXPECT_FALSE(k->node()->activeSelf());
  // The refused text must not wipe out the letter that the cube already has.
  EXPECT_EQ(k->litera, "K");
}

}  // namespace
}  // namespace play
