// Laying a word out on the board: fields, word cubes, the mask, distractors, the narrator.
#include <gtest/gtest.h>

#include <string>

#include "board/kostka.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "game/prefs.h"
#include "platform/ui/utf8.h"

namespace play {
namespace {

using WordTurn = PlayTest;

// The space takes slot 3 but gets no field, so the four fields occupy slots 0, 1, 2 and 4. Slots
// are 1.01 apart and the row is shifted left by 2, half of the four steps between five characters:
// the offsets from T.x are -2, -0.99, 0.02 and 2.04.
TEST_F(WordTurn, ASpaceLeavesAnEmptySlotInTheRowOfFields) {
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT A"}}});
  const engine::Vector3 T = t->pole->node()->position();
  t->NowyWyraz();
  world.RunFrames(2);

  ASSERT_EQ(t->pola.size(), 4u);
  EXPECT_FLOAT_EQ(t->w, 1);
  const int slots[] = {0, 1, 2, 4};
  const char* letters[] = {"K", "O", "T", "A"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(letters[i]);
    Pole* p = Field(i);
    EXPECT_EQ(p->litera, letters[i]);
    EXPECT_NEAR(p->node()->position().x, T.x + 1.01f * static_cast<float>(slots[i]) - 2.0f, 1e-4f);
    EXPECT_NEAR(p->node()->position().y, T.y + 0.1f, 1e-4f);
    EXPECT_EQ(p->node()->parent(), t->kostki.get());
  }
  EXPECT_EQ(t->wszystkieKostki.size(), 4u);
  EXPECT_EQ(world.CountLogs("mylaca: "), 0);
  EXPECT_EQ(t->gdzieJestesmy, GdzieJestesmy::GraNajazdNaPlansze);
}

// A two-letter word gets one distractor more than losowychKostek, 3 instead of 2, except for the
// first two words of stage 1; the three-letter word gets exactly the 2 asked for.
struct DistractorCase {
  const char* name;
  int etap;
  int losowychKostek;
  const char* wyraz;
  int nrKolejnegoZadania;
  int expected;
};
class Distractors : public PlayTest, public ::testing::WithParamInterface<DistractorCase> {};

TEST_P(Distractors, CountFollowsTheStageAndTheWord) {
  const DistractorCase& c = GetParam();
  MakeEtap({.etap = c.etap,
            .losowychKostek = c.losowychKostek,
            .slowa = {{"a", c.wyraz}, {"b", c.wyraz}, {"c", c.wyraz}}});
  etap->nrKolejnegoZadania = c.nrKolejnegoZadania;
  t->NowyWyraz();
  world.RunFrames(2);

  EXPECT_EQ(world.CountLogs("mylaca: "), c.expected);
  // Counts characters, not bytes, since a letter outside ASCII takes several bytes in UTF-8 but
  // gets one cube.
  const std::size_t letters = engine::Utf8::Length(c.wyraz);
  ASSERT_EQ(t->wszystkieKostki.size(), letters + static_cast<std::size_t>(c.expected));
  // Distractors follow the word's cubes in the list, and none may carry a letter of the word, or
  // it would be a valid candidate for a field.
  for (std::size_t i = letters; i < t->wszystkieKostki.size(); ++i)
    EXPECT_EQ(std::string(c.wyraz).find(t->wszystkieKostki[i]->litera), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, Distractors,
    ::testing::Values(DistractorCase{"TwoLettersStage3", 3, 2, "AB", 0, 3},
                      DistractorCase{"TwoLettersStage1FirstWord", 1, 2, "AB", 0, 2},
                      DistractorCase{"TwoLettersStage1SecondWord", 1, 2, "AB", 1, 2},
                      DistractorCase{"TwoLettersStage1ThirdWord", 1, 2, "AB", 2, 3},
                      DistractorCase{"ThreeLettersStage3", 3, 2, "KOT", 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The drop positions are shuffled among the cubes; a word with fewer than two cubes has
// nothing to shuffle and must still be laid out.
struct FewCubesCase {
  const char* name;
  const char* wyraz;
  std::size_t cubes;
};
class FewCubes : public PlayTest, public ::testing::WithParamInterface<FewCubesCase> {};

TEST_P(FewCubes, AWordWithFewerThanTwoCubesIsStillLaidOut) {
  MakeEtap({.etap = 3, .slowa = {{"kot", GetParam().wyraz}}});
  t->NowyWyraz();
  // Reaching Gra is the real check: the laying-out routine must run to its end with one cube and
  // with none.
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
  EXPECT_EQ(t->wszystkieKostki.size(), GetParam().cubes);
}

INSTANTIATE_TEST_SUITE_P(Words, FewCubes,
                         ::testing::Values(FewCubesCase{"OneLetter", "A", 1},
                                           FewCubesCase{"OnlyASpace", " ", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordTurn, AWordUsingTheWholeAlphabetGetsNoDistractor) {
  // Both alphabets shrink to the same three letters, so the outcome does not depend on which case
  // the stage draws from. TOK uses them all, and the three distractors asked for have no letter
  // left.
  t->capitalLetters = "KOT";
  t->smallLetters = "kot";
  MakeEtap({.etap = 3, .losowychKostek = 3, .slowa = {{"kot", "TOK"}}});
  t->NowyWyraz();
  world.RunFrames(2);
  EXPECT_EQ(world.CountLogs("mylaca: "), 0);
  EXPECT_EQ(t->wszystkieKostki.size(), 3u);
}

struct MaskCase {
  const char* name;
  const char* lang;
  bool prePlaced;
};
class Mask : public PlayTest, public ::testing::WithParamInterface<MaskCase> {};

// In the mask, O marks a position, not the letter O: O_O over KOTA places K and T, while field 1,
// whose letter is O, stays empty, and so does field 3, which lies beyond the mask's end. With HI
// the mask places nothing.
TEST_P(Mask, OPlacesTheLettersCubeInItsField) {
  // Set before StartWord, so that the word is laid out under this language.
  Prefs::SetString(Prefs::Lang, GetParam().lang);
  StartWord({.etap = 3, .maska = "O_O", .slowa = {{"kot", "KOTA"}}});
  const char* letters[] = {"K", "O", "T", "A"};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(letters[i]);
    Kostka* k = Field(i)->kostka.get();
    const bool masked = i == 0 || i == 2;
    if (masked && GetParam().prePlaced) {
      ASSERT_NE(k, nullptr);
      EXPECT_EQ(k, t->wszystkieKostki[i].get());
      EXPECT_FLOAT_EQ(k->rb->mass, 100);
    } else {
      EXPECT_EQ(k, nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Mask,
                         ::testing::Values(MaskCase{"PL", "PL", true}, MaskCase{"HI", "HI", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Seconds from the last field's sound to the word's recording, and from the recording to
// the first cube shown.
struct DebugCase {
  const char* name;
  bool debugMode;
  float toRecording;
};
class DebugPauses : public PlayTest, public ::testing::WithParamInterface<DebugCase> {};

TEST_P(DebugPauses, DebugModeSkipsTheTwoPausesAroundTheRecording) {
  t->debugMode = GetParam().debugMode;
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}}});
  t->NowyWyraz();
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
  const auto* field = world.playedClips().Last("pole_pojawia_sie");
  const auto* word = world.playedClips().Last("kot");
  ASSERT_TRUE(field && word);
  // The two modes differ by one second, 1.1 against 0.1; the 0.03 tolerance leaves room for frame
  // steps.
  EXPECT_NEAR(word->time - field->time, GetParam().toRecording, 0.03);
  EXPECT_EQ(world.playedClips().Count("pole_pojawia_sie"), 3);
  EXPECT_TRUE(world.HasLog("WYRAZ: [kot] KOT [EtapTest3]"));
}

INSTANTIATE_TEST_SUITE_P(Modes, DebugPauses,
                         ::testing::Values(DebugCase{"Normal", false, 1.1f},
                                           DebugCase{"Debug", true, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WordTurn, NextWordActsOnlyInPlay) {
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}, {"kot", "TOK"}}});
  t->NowyWyraz();
  // After three frames the laying out is still running, so NextWord must leave the index at 0; the
  // same call in Gra raises it to 1.
  world.RunFrames(3);
  t->NextWord();  // still laying the word out
  EXPECT_EQ(etap->nrKolejnegoZadania, 0);
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Gra; }, 20));
  t->NextWord();
  EXPECT_EQ(etap->nrKolejnegoZadania, 1);
  ASSERT_TRUE(world.RunUntil([&] { return world.HasLog("WYRAZ: [kot] TOK"); }, 20));
  EXPECT_FALSE(etap->GetNexttWord() == nullptr);
}

TEST_F(WordTurn, ARecordingTheVoicesLackPlaysNothing) {
  // kot is loaded first so that the test can tell a cleared recording from one that was not set:
  // after zyrafa the old clip must be gone and the phrase length 0, not kWordClip.
  t->Lektor("kot");
  EXPECT_NE(t->audioLektor, nullptr);
  EXPECT_NEAR(t->DlugoscFrazy(), kWordClip, 0.01f);
  t->Lektor("zyrafa");
  world.RunFrames(2);
  EXPECT_EQ(t->audioLektor, nullptr);
  EXPECT_FLOAT_EQ(t->DlugoscFrazy(), 0);
  EXPECT_EQ(world.playedClips().Count("zyrafa"), 0);
}

TEST_F(WordTurn, RecordingsAreFoundWithoutRegardToCase) {
  t->Lektor("KOT");
  world.RunFrames(2);
  EXPECT_NEAR(t->DlugoscFrazy(), kWordClip, 0.01f);
  // The clip is played under its stored name, so the lookup uses kot although KOT was requested.
  const auto* vo = world.playedClips().Last("kot");
  ASSERT_NE(vo, nullptr);
}

}  // namespace
}  // namespace play
