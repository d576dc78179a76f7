// A child's finger on the board: dragging cubes into fields, spelling a word, wrong rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/kostka.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "platform/core/time.h"
#include "platform/gesture/gesture_system.h"
#include "platform/physics/rigidbody.h"

namespace play {
namespace {

using PlayDrag = PlayTest;

// The word has three letters, so Field(1) is the middle one and O is its right letter. DragInto
// holds the finger down until the cube has a field or the wait runs out, so the checks below see
// the result of a finished drop.
TEST_F(PlayDrag, AFingerDragsACubeIntoTheFieldItPointsAt) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Kostka* o = Cube("O");
  Pole* middle = Field(1);
  // Starting the word can leave clips and log lines behind; clearing them makes the counts below
  // cover this one drag.
  world.playedClips().Clear();
  world.ClearLogs();

  DragInto(o, middle);

  // The link runs both ways, and both ends must agree: the cube knows its field and the field its
  // cube.
  EXPECT_EQ(o->pole.get(), middle);
  EXPECT_EQ(middle->kostka.get(), o);
  EXPECT_FLOAT_EQ(o->rb->mass, 100);
  EXPECT_FALSE(o->isDragging);
  EXPECT_EQ(world.playedClips().Count("kostka_w_pole"), 1);
  // The row was checked and found incomplete: no verdict yet.
  EXPECT_FALSE(world.HasLog("SUKCES"));
  EXPECT_FALSE(world.HasLog("Nie zgadza sie"));
  // Height is left out because the cube rests on the field rather than at its position. With a
  // cube edge of 1 the centre may be off by 0.2 units along x and z.
  EXPECT_NEAR(o->node()->position().x, middle->node()->position().x, 0.2f * t->w);
  EXPECT_NEAR(o->node()->position().z, middle->node()->position().z, 0.2f * t->w);
}

TEST_F(PlayDrag, SpellingTheWordLightsAGoldBoxPerFieldScoresAndStartsTheNextWord) {
  // Both words use the key "kot", as the fixture's voice bundle holds a recording of that one
  // word.
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}, {"kot", "TOK"}}});
  const int goldBefore = t->goldBoxesScore;

  DragInto(Cube("K"), Field(0));
  DragInto(Cube("O"), Field(1));
  DragInto(Cube("T"), Field(2));

  ASSERT_TRUE(world.HasLog("ulozone=KOT, SUKCES!!!"));
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::Sukces);
  // The next word's log line marks the end of the success sequence, so the scores are read after
  // it.
  ASSERT_TRUE(world.RunUntil([&] { return world.HasLog("WYRAZ: [kot] TOK"); }, 30));

  EXPECT_EQ(t->goldBoxesScore - goldBefore, 3);
  // LoggedFloat gives -1 when no line starts with the prefix, so the check below also catches a
  // missing time.
  const float wyrazTime = LoggedFloat("wyrazTime=");
  EXPECT_GT(wyrazTime, 1.0f);
  // The cast drops the fraction and 3 is the least bonus: 12.7 seconds give 87, while 98.5 seconds
  // leave 1 and so give 3.
  const int bonus = std::max(3, static_cast<int>(100 - wyrazTime));
  EXPECT_TRUE(world.HasLog("bonusScore=" + std::to_string(bonus)));
  EXPECT_EQ(t->score, bonus);
  EXPECT_EQ(etap->nrKolejnegoZadania, 1);
  EXPECT_EQ(world.playedClips().Count("aplauz-00"), 1);  // the stage's first word
}

TEST_F(PlayDrag, AWrongRowKnocksOutOnlyTheWrongCubes) {
  StartWord({.etap = 3, .losowychKostek = 1, .slowa = {{"kot", "KOT"}}});
  // The distractor is the last cube in the list, and Cube() returns the first free match, so K and
  // T are the word's own cubes even if the distractor bears the same letter.
  Kostka* obcy = t->wszystkieKostki.back().get();  // the distractor
  Kostka* k = Cube("K");
  Kostka* tt = Cube("T");
  // The wrong cube goes in last, so the row becomes full, and is judged, with both right cubes
  // already in place.
  DragInto(tt, Field(2));
  DragInto(k, Field(0));
  DragInto(obcy, Field(1));

  EXPECT_TRUE(world.HasLog("Nie zgadza sie. Ulozone: K" + obcy->litera + "T, ukladane: KOT"));
  EXPECT_EQ(world.playedClips().Count("fart4"), 1);
  EXPECT_EQ(t->ileBledow, 1);
  // Gives the wrong cube time to leave its field before the links are read.
  world.RunFor(1.5);
  EXPECT_EQ(Field(0)->kostka.get(), k);
  EXPECT_EQ(Field(2)->kostka.get(), tt);
  EXPECT_EQ(Field(1)->kostka.get(), nullptr);
  EXPECT_EQ(obcy->pole.get(), nullptr);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::Gra);
}

// The board turns under a finger on the ground only while the word is played.
struct TiltCase {
  const char* name;
  GdzieJestesmy where;
  bool turns;
};
// PlayTest already derives from ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PlayTilt : public PlayTest, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(PlayTilt, TheGroundTurnsTheBoardOnlyInPlay) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  DragInto(Cube("K"), Field(0));
  ASSERT_TRUE(Field(0)->kostka);
  Settle();
  t->gdzieJestesmy = GetParam().where;
  engine::Node* pivot = board->nullObrotow.get();
  const engine::Quaternion before = pivot->localRotation();
  // Where the cubes lie, and where the child sees the row of fields.
  std::vector<engine::Vector3> lying;
  for (Kostka* k : Cubes()) lying.push_back(k->node()->position());
  const engine::Vector2 rowSeen = Screen(Field(1)->node()->position());
  const engine::Vector2 from = GroundPoint();
  touch.Touch(from);
  touch.Drag({from + engine::Vector2(0, 20), from + engine::Vector2(30, 40)}, 6);
  const float turned = engine::math::Angle(before, pivot->localRotation());
  const float rowMoved = glm::length(Screen(Field(1)->node()->position()) - rowSeen);
  touch.Release();
  if (GetParam().turns) {
    EXPECT_GT(turned, 1.0f);
    // Upward drags tilt about x by minus three times the sideways turn about z.
    const engine::Vector3 e = pivot->localEulerAngles();
    EXPECT_GT(e.x, 180.0f);  // negative
    // The whole board turns on the screen, the fields and cubes with the ground.
    EXPECT_GT(rowMoved, 2.0f);
  } else {
    EXPECT_FLOAT_EQ(turned, 0.0f);
    EXPECT_LT(rowMoved, 0.01f);
  }
  // Nothing on the board moved: the turn is the view's, and it eases back when let go.
  for (std::size_t i = 0; i < lying.size(); ++i)
    EXPECT_LT(glm::length(Cubes()[i]->node()->position() - lying[i]), 0.05f) << "cube " << i;
  ASSERT_TRUE(Field(0)->kostka);
  EXPECT_EQ(Field(0)->kostka->litera, "K");
  world.RunFor(2);
  EXPECT_LT(engine::math::Angle(before, pivot->localRotation()), 0.5f);
  EXPECT_LT(glm::length(Screen(Field(1)->node()->position()) - rowSeen), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Locations, PlayTilt,
                         ::testing::Values(TiltCase{"Gra", GdzieJestesmy::Gra, true},
                                           TiltCase{"Sukces", GdzieJestesmy::Sukces, false},
                                           TiltCase{"NajazdNaPlansze",
                                                    GdzieJestesmy::GraNajazdNaPlansze, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace play
