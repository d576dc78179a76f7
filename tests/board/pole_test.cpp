// The fields: taking cubes, letting them go, the hint by tap and by touch area.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/kostka.h"
#include "board/plansza.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "game/prefs.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace play {
namespace {

using Field_ = PlayTest;

// Runs the fields inside a simulated world. Each test lays out a word, then drops cubes through
// the trigger handlers, taps a field, or starts the hint coroutine directly. A held cube is a link
// with two ends, the field's kostka and the cube's pole. After stepping the world, the tests read
// these links, the log and the list of played clips. A hint holds podpowiedzDziala true and the
// board's nullSpeed at 0 while it runs, and that pair shows whether one has begun or ended.
TEST_F(Field_, ASecondCubeDroppedOnAFullFieldBecomesItsCube) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  Kostka* o = Cube("O");
  DragInto(k, Field(0));
  ASSERT_EQ(Field(0)->kostka.get(), k);
  world.ClearLogs();
  // The handler gets the collider of the cube's Dotyk child, because the field ignores the one on
  // the cube's root.
  Field(0)->OnTriggerEnter(*o->node()->Find("Dotyk")->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(o->pole.get(), Field(0));
  EXPECT_EQ(Field(0)->kostka.get(), o);
  const engine::Vector3 spot = Field(0)->node()->position();
  EXPECT_NEAR(o->node()->position().x, spot.x, 1e-4f);
  EXPECT_NEAR(o->node()->position().y, 0.5f * t->w, 1e-4f);
  world.RunFrames(1);
  // ClearLogs leaves the clips alone, so the count is one for the dragged K and one for the O that
  // replaced it.
  EXPECT_EQ(world.playedClips().Count("kostka_w_pole"), 2);
}

TEST_F(Field_, ACubeLeavingClearsTheFieldWhicheverCubeItHeld) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  Kostka* o = Cube("O");
  DragInto(k, Field(0));
  ASSERT_EQ(Field(0)->kostka.get(), k);
  // Another cube's collider leaves the trigger: the field forgets the one it held.
  Field(0)->OnTriggerExit(*o->node()->Find("Dotyk")->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(Field(0)->kostka.get(), nullptr);
  // Both ends of the link must go, or K would still point at a field that no longer holds it.
  EXPECT_EQ(k->pole.get(), nullptr);
}

TEST_F(Field_, AColliderWithoutTheCubeTagIsIgnored) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* k = Cube("K");
  world.ClearLogs();
  Field(1)->OnTriggerEnter(*k->collider);  // the cube's root collider carries no tag
  EXPECT_EQ(Field(1)->kostka.get(), nullptr);
  EXPECT_EQ(world.playedClips().Count("kostka_w_pole"), 0);
}

// A tap on a field gives the hint up to stage 5; the touch area gives it on every stage.
struct HintCase {
  const char* name;
  int etap;
  bool onTouchArea;
  bool hint;
};
class Hint : public PlayTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(Hint, TappingAFieldShowsItsLetter) {
  StartWord({.etap = GetParam().etap, .slowa = {{"kot", "KOT"}}});
  world.RunFor(1);
  // Drops the sounds of the laying out, so the counts below belong to the hint alone.
  world.playedClips().Clear();
  world.ClearLogs();
  Pole* p = Field(1);
  std::vector<engine::Vector3> lying;
  for (Kostka* k : Cubes()) lying.push_back(k->node()->position());
  engine::Vector3 at = p->node()->position();
  // The tapped point selects the path: the field itself has the stage limit, its Dotyk child does
  // not.
  if (GetParam().onTouchArea) at = p->node()->Find("Dotyk")->position();
  touch.Tap(Screen(at));
  world.RunFrames(2);
  if (GetParam().hint) {
    EXPECT_TRUE(t->podpowiedzDziala);
    EXPECT_TRUE(
        world.HasLog(GetParam().onTouchArea ? "Pole podpowiedz" : "Podpowiedz, pole litery: O"));
    EXPECT_FLOAT_EQ(board->nullSpeed, 0);
    // The word for "letter" comes first and then the letter's own name, so the wait spans the
    // first clip, 0.3 s and a small margin.
    world.RunFor(kLetterClip + 0.3 + 0.1);
    EXPECT_EQ(world.playedClips().Count("letter"), 1);
    EXPECT_EQ(world.playedClips().Count("O"), 1);
    world.RunFor(1.3);  // the lean takes 2 s
    // Euler angles are read here as 0 to 360, so 320 is a lean of 40 degrees below zero.
    EXPECT_NEAR(board->nullObrotow->localEulerAngles().x, 320, 0.5f);
    world.RunFor(1.8);
    EXPECT_FALSE(t->podpowiedzDziala);
    EXPECT_GT(board->nullSpeed, 0);
    // Then back to level, with every cube where it lay and the field still empty: the
    // ghost was only a picture.
    world.RunFor(2);
    EXPECT_LT(std::abs(board->Obrot().x), 0.5f);
    for (std::size_t i = 0; i < lying.size(); ++i)
      EXPECT_LT(glm::length(Cubes()[i]->node()->position() - lying[i]), 0.05f) << "cube " << i;
    EXPECT_EQ(p->kostka.get(), nullptr);
    EXPECT_EQ(world.playedClips().Count("kostka_w_pole"), 0);
  } else {
    EXPECT_TRUE(world.HasLog("Podpowiedz nie dziala dla etapow > 5"));
    EXPECT_FALSE(t->podpowiedzDziala);
  }
}

// Stages 5 and 6 sit on either side of the limit for a tap on the field; the touch area is tried
// on 6, where the field refuses. The lambda turns each name into the test's suffix, which gtest
// accepts only if it is unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Stages, Hint,
                         ::testing::Values(HintCase{"FieldStage5", 5, false, true},
                                           HintCase{"FieldStage6", 6, false, false},
                                           HintCase{"TouchAreaStage6", 6, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Field_, ASecondTapDuringAHintDoesNothing) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  world.RunFor(1);
  const engine::Vector2 at = Screen(Field(0)->node()->position());
  touch.Tap(at);
  world.RunFor(0.5);
  // Counted with the first hint already running, so the comparison below shows only what the
  // second tap adds.
  const int kostki = static_cast<int>(t->kostki->childCount());
  touch.Tap(at);
  world.RunFrames(3);
  EXPECT_EQ(static_cast<int>(t->kostki->childCount()), kostki);  // no second ghost
  // The same length as a whole hint in the test above: the letter clip, 0.3 s, then 3.2 s for the
  // lean and its end.
  world.RunFor(kLetterClip + 0.3 + 3.2);
  EXPECT_FALSE(t->podpowiedzDziala);
  touch.Tap(at);  // once it has ended, a tap works again
  world.RunFrames(2);
  EXPECT_TRUE(t->podpowiedzDziala);
}

TEST_F(Field_, InHindiTheHintSpeaksOnlyTheLetter) {
  Prefs::SetString(Prefs::Lang, "HI");
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  world.RunFor(1);
  world.playedClips().Clear();
  t->plansza->nullObrotow->SetLocalEulerAngles({0, 0, 0});
  Field(2)->StartCoroutine(Field(2)->Podpowiedz());
  // Too short for the "letter" clip and the 0.3 s after it, so hearing T this early means that the
  // lead-in was skipped.
  world.RunFor(0.2);
  EXPECT_EQ(world.playedClips().Count("letter"), 0);
  EXPECT_EQ(world.playedClips().Count("T"), 1);
}

TEST_F(Field_, NoHintWhileTheWordIsBeingLaidOut) {
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}}});
  t->NowyWyraz();
  ASSERT_TRUE(
      world.RunUntil([&] { return !t->pola.empty() && Field(0)->node()->activeSelf(); }, 5));
  // The flag is already true during the laying out, with no hint running, and so works as a lock.
  // A hint that got past it would set nullSpeed to 0, which the last check rules out.
  EXPECT_TRUE(t->podpowiedzDziala);
  world.ClearLogs();
  Field(0)->StartCoroutine(Field(0)->Podpowiedz());
  world.RunFrames(2);
  EXPECT_FALSE(t->plansza->nullSpeed == 0);
}

TEST_F(Field_, TheBoardKeepsThirtyExplosionsAndALongerWordStillSucceeds) {
  ASSERT_EQ(board->energyExplosions.size(), 30u);
  std::string longWord;
  // Gives BABA... with 32 letters, two more than the board has explosions.
  for (int i = 0; i < 32; ++i) longWord += (i % 2 ? "A" : "B");
  t->debugMode = false;
  MakeEtap({.etap = 3, .slowa = {{"kot", longWord}}});
  t->NowyWyraz();
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 30));
  ASSERT_EQ(t->pola.size(), 32u);
  for (std::size_t i = 0; i < 32; ++i) {
    // Links cube i to field i at both ends by hand; the cubes stand in the list in spelling order,
    // so the row is correct.
    t->wszystkieKostki[i]->pole = Field(i);
    Field(i)->kostka = t->wszystkieKostki[i].get();
  }
  t->Sprawdz();
  ASSERT_EQ(t->gdzieJestesmy, GdzieJestesmy::Sukces);
  // One letter bursts every 0.2 s: 6.4 s for 32 letters, plus half a second of margin.
  world.RunFor(32 * 0.2 + 0.5);  // every letter has burst
  EXPECT_EQ(world.playedClips().Count("sukces2"), 32);
}

}  // namespace
}  // namespace play
