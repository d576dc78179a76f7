// The check of a full row, the success sequence's points and sounds, and the game solving
// a word by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "board/kostka.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "board/tutorial_controller.h"
#include "game/prefs.h"
#include "platform/core/time.h"
#include "platform/input/key_code.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/preference_store.h"
#include "platform/tween/tween.h"
#include "screens/gui_score.h"

namespace play {
namespace {

// Checks rows by linking cubes to fields directly, with no dragging, and then calling Sprawdz. A
// word has to be laid out before Lay, Cube or Field can be used. A correct row takes the game from
// Gra to Sukces and on to GraNajazdNaPlansze for the next word, adding points and, outside debug
// mode, gold boxes; a wrong one raises ileBledow. The last tests let UlozSam solve the word
// instead, so that the check follows without a call from the test.
constexpr int kIntMax = std::numeric_limits<int>::max();

using WordCheck = PlayTest;

// Puts the cubes with these letters, in order, into the fields as a field would take them.
void Lay(PlayBoard& b, const std::vector<Kostka*>& cubes) {
  // Cube i goes to field i. A list shorter than the word leaves the remaining fields empty, which
  // the empty-field test relies on. Nothing is checked until Sprawdz is called.
  for (std::size_t i = 0; i < cubes.size(); ++i) {
    Pole* p = b.Field(i);
    // Both ends are set, the same state that a field's trigger handler leaves behind.
    cubes[i]->pole = p;
    p->kostka = cubes[i];
  }
}

struct BonusCase {
  const char* name;
  const char* wyraz;
  float seconds;  // from play to the solved row
  int bonus;
};
class Bonus : public PlayTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(Bonus, AWordIsWorthAHundredLessItsSecondsAndAtLeastItsLength) {
  t->debugMode = true;
  // Two words, so that there is a next one to move on to after the first is solved.
  StartWord({.etap = 3, .slowa = {{"kot", GetParam().wyraz}, {"kot", GetParam().wyraz}}});
  std::vector<Kostka*> row;
  // The cubes are listed in spelling order, so taking them as they come spells the word, repeated
  // letters included.
  for (std::size_t i = 0; i < t->pola.size(); ++i) row.push_back(t->wszystkieKostki[i].get());
  Lay(*this, row);
  // Moves the start of the word into the past instead of running the world for up to 130 s.
  t->wyrazStartTime = engine::Time::time() - GetParam().seconds;
  t->Sprawdz();
  ASSERT_EQ(t->gdzieJestesmy, GdzieJestesmy::Sukces);
  world.RunFrames(2);  // debug mode: the next word follows the routine's first step
  EXPECT_TRUE(world.HasLog("bonusScore=" + std::to_string(GetParam().bonus)));
  EXPECT_EQ(t->score, GetParam().bonus);
  EXPECT_EQ(etap->nrKolejnegoZadania, 1);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::GraNajazdNaPlansze);
  EXPECT_EQ(world.playedClips().Count("kot"), 1);  // only the turn's reading, none after
  EXPECT_EQ(t->goldBoxesScore, 0);                 // and no gold box
}

// 100 - 3.2 is 96.8, cut to 96. For KOTA 100 - 97.5 leaves 2.5, under its four letters, so it
// earns 4. At 130 s the difference is negative and KOT still earns 3.
INSTANTIATE_TEST_SUITE_P(Times, Bonus,
                         ::testing::Values(BonusCase{"Fast", "KOT", 3.2f, 96},
                                           BonusCase{"SlowFourLetters", "KOTA", 97.5f, 4},
                                           BonusCase{"PastAHundred", "KOT", 130, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Points and gold boxes near the top of the int range stop there: a solved word never
// turns the score negative, not in the game, on the score panel nor in the saved file.
struct EdgeCase {
  const char* name;
  int score;
  int goldBoxes;
};
class ScoreEdge : public PlayTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(ScoreEdge, PointsAndBoxesStopAtTheTopOfTheRange) {
  const EdgeCase& c = GetParam();
  Prefs::SetString(Prefs::Lang, "PL");
  // The preferences and the running game start from the same number of boxes, so the final count
  // has one starting point wherever it is read.
  Prefs::SetInt(Prefs::GoldBoxes, c.goldBoxes);
  t->score = c.score;
  t->goldBoxesScore = c.goldBoxes;
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}, {"kot", "KOT"}}});
  Lay(*this, {Cube("K"), Cube("O"), Cube("T")});
  t->wyrazStartTime = engine::Time::time() - 3.2f;  // worth 96 points
  t->Sprawdz();
  // The whole success sequence has to run here, because the boxes are added in the course of it;
  // reaching the next word marks its end.
  ASSERT_TRUE(
      world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::GraNajazdNaPlansze; }, 30));

  // The sum is made in 64 bits and only then cut to the int range, since an int sum would overflow
  // in the test itself. For example 2147483600 + 96 is 2147483696, which becomes 2147483647.
  const int score = static_cast<int>(std::min<std::int64_t>(std::int64_t{c.score} + 96, kIntMax));
  // One box for each of the three letters: 10 becomes 13, while 2147483646 stops one higher, at
  // the top.
  const int boxes =
      static_cast<int>(std::min<std::int64_t>(std::int64_t{c.goldBoxes} + 3, kIntMax));
  EXPECT_EQ(t->score, score);
  EXPECT_EQ(t->goldBoxesScore, boxes);
  GUI_Score* panel = t->guiScore.get();
  ASSERT_TRUE(panel && panel->textScore && panel->textGoldBoxes);
  EXPECT_EQ(panel->textScore->text, std::to_string(score));
  EXPECT_EQ(panel->textGoldBoxes->text, std::to_string(boxes));
  // Saved with the word, as the file holds it.
  engine::PreferenceStore saved(engine::PreferenceStore::Default().Path());
  // Read through a second store opened on the same path, so the numbers come from the file and not
  // from the values the game holds in memory.
  EXPECT_EQ(saved.GetInt(Prefs::Score), score);
  EXPECT_EQ(saved.GetInt(Prefs::GoldBoxes), boxes);
}

// The middle case crosses the limit during the word; the last one starts on it and must stay
// there.
INSTANTIATE_TEST_SUITE_P(Scores, ScoreEdge,
                         ::testing::Values(EdgeCase{"Ordinary", 1000, 10},
                                           EdgeCase{"JustBelowTheTop", 2147483600, 2147483646},
                                           EdgeCase{"AtTheTop", kIntMax, kIntMax}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordCheck, ARowWithAnEmptyFieldIsNotChecked) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  Lay(*this, {Cube("K"), Cube("O")});
  world.ClearLogs();
  t->Sprawdz();
  EXPECT_FALSE(world.HasLog("SUKCES"));
  EXPECT_FALSE(world.HasLog("Nie zgadza sie"));
  // An unfinished row is no mistake, so it does not count towards the third error that brings the
  // tutorial.
  EXPECT_EQ(t->ileBledow, 0);
}

TEST_F(WordCheck, TheCheckIgnoresCase) {
  t->debugMode = true;
  StartWord({.etap = 3, .czyDuze = false, .slowa = {{"kot", "kot"}}});
  Kostka* k = Cube("k");
  // The cube is looked up by its small letter first and changed afterwards. The log then shows the
  // row as the cubes carry it, Kot, although the word is kot.
  k->litera = "K";  // a capital in a small-letter stage still spells the word
  Lay(*this, {k, Cube("o"), Cube("t")});
  t->Sprawdz();
  EXPECT_TRUE(world.HasLog("ulozone=Kot, SUKCES!!!"));
}

struct ApplauseCase {
  const char* name;
  int index;
  bool zero;
};
class Applause : public PlayTest, public ::testing::WithParamInterface<ApplauseCase> {};

TEST_P(Applause, TheFirstAndFifthWordsEndWithTheSameApplause) {
  // Six equal words, so that even index 4 has another one after it.
  MakeEtap({.etap = 3, .slowa = std::vector<Slowo>(6, Slowo{"kot", "KOT"})});
  // Has to be set before NowyWyraz, which lays out the word at this index; that is why StartWord
  // is not used here.
  etap->nrKolejnegoZadania = GetParam().index;
  t->NowyWyraz();
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
  Lay(*this, {Cube("K"), Cube("O"), Cube("T")});
  t->Sprawdz();
  world.RunFor(2);
  int aplauz = 0;
  // Keeps only the clips whose name begins with "aplauz-"; rfind with position 0 can match nowhere
  // but at the start.
  for (const auto& c : world.playedClips().all())
    if (c.clipName.rfind("aplauz-", 0) == 0) {
      ++aplauz;
      EXPECT_EQ(c.clipName == "aplauz-00", GetParam().zero) << c.clipName;
      // Seven characters of prefix and a two-digit number.
      EXPECT_EQ(c.clipName.size(), 9u);
    }
  EXPECT_EQ(aplauz, 1);
  EXPECT_EQ(world.playedClips().Count("sukces2"), 3);
}

// Indexes count from 0, so the fifth word is 4. The second word stands for those that must get a
// different applause.
INSTANTIATE_TEST_SUITE_P(Words, Applause,
                         ::testing::Values(ApplauseCase{"First", 0, true},
                                           ApplauseCase{"Second", 1, false},
                                           ApplauseCase{"Fifth", 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The third wrong row of a word starts the field-hint tutorial on the early stages only,
// and the fourth does not start it again.
struct ThirdErrorCase {
  const char* name;
  int etap;
  bool tutorial;
};
class ThirdError : public PlayTest, public ::testing::WithParamInterface<ThirdErrorCase> {};

TEST_P(ThirdError, TheThirdWrongRowStartsTheFieldHintTutorial) {
  StartWord({.etap = GetParam().etap, .slowa = {{"kot", "KOT"}}});
  TutorialController* tc = TutorialController::instance();
  engine::Node* tutorial = tc ? tc->node()->Find("TutorialPolePodpowiedz") : nullptr;
  ASSERT_NE(tutorial, nullptr);
  // Switched off first, so that finding it active later can only be the work of the checks.
  tutorial->SetActive(false);
  // T and K are swapped and O is right. The row stays in place, so each further Sprawdz counts the
  // same mistake again.
  Lay(*this, {Cube("T"), Cube("O"), Cube("K")});
  t->Sprawdz();
  t->Sprawdz();
  EXPECT_FALSE(tutorial->activeSelf());
  t->Sprawdz();
  EXPECT_EQ(t->ileBledow, 3);
  EXPECT_EQ(tutorial->activeSelf(), GetParam().tutorial);
  // Off once more, so that a restart by the fourth error would show.
  tutorial->SetActive(false);
  t->Sprawdz();
  EXPECT_FALSE(tutorial->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Stages, ThirdError,
                         ::testing::Values(ThirdErrorCase{"Stage5", 5, true},
                                           ThirdErrorCase{"Stage6", 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordCheck, UlozSamActsOnlyInPlay) {
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}}});
  t->NowyWyraz();
  // Three frames in, the word is still being laid out and the game is not yet in Gra.
  world.RunFrames(3);
  world.ClearLogs();
  t->UlozSam();
  EXPECT_FALSE(world.HasLog("UlozSam"));
  // The missing log is not enough: no cube may have started to move either.
  for (Kostka* k : Cubes()) EXPECT_FALSE(engine::Tween::IsTweening(k->node()));
}

TEST_F(WordCheck, TheKeyUSolvesTheWordFirstCandidateToFirstField) {
  StartWord({.etap = 3, .slowa = {{"kot", "TATA"}}});
  // In TATA cubes 0 and 2 both carry T. Either would satisfy the check in either field, so the
  // test compares the cubes themselves to fix the order.
  Kostka* firstT = t->wszystkieKostki[0].get();
  Kostka* secondT = t->wszystkieKostki[2].get();
  world.ClearLogs();
  touch.Key(engine::KeyCode::U);
  EXPECT_EQ(world.CountLogs("UlozSam"), 2);  // the key, then the solving itself
  // The test never calls Sprawdz; the log appears once the game has brought the cubes to their
  // fields and checked the row.
  ASSERT_TRUE(world.RunUntil([&] { return world.HasLog("SUKCES"); }, 5));
  EXPECT_EQ(Field(0)->kostka.get(), firstT);
  EXPECT_EQ(Field(2)->kostka.get(), secondT);
  EXPECT_TRUE(world.HasLog("ulozone=TATA, SUKCES!!!"));
}

TEST_F(WordCheck, UlozSamWarnsAboutALetterNoCubeCarries) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  // Leaves the word's O without a cube. The warning names the letter that was looked for, not the
  // X found in its place.
  Cube("O")->litera = "X";
  t->UlozSam();
  EXPECT_TRUE(world.HasLog("Nie znaleziono kostki z litera: O"));
}

TEST_F(WordCheck, PlaySchedulesTheGameSolvingTheWordByItself) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}}});
  // Only the pending call is checked, not its delay.
  EXPECT_TRUE(t->IsInvoking("UlozSam"));
}

}  // namespace
}  // namespace play
