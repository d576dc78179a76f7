// Saved progress: the per-language stage strings, the old key of the Polish version, the
// shared score and gold boxes, and the operations that rewrite everything.
#include <string>

#include <gtest/gtest.h>

#include "controller_fixture.h"
#include "screens/gui_score.h"

namespace {

using L = GdzieJestesmy;

// A stage is stored under the language and its number, such as PL-2. The first character is the
// unlock mark, and each later one is a word, X for solved and _ for not: "1_X___" is an unlocked
// stage of five words with the second one solved.
class ProgressTest : public ControllerTest {
 protected:
  // A scene, then `prefs` stored and the progress loaded as start-up does. (Stored after
  // the scene wakes up, so start-up stops at the language screen and loads nothing.)
  void LoadWith(const std::function<void()>& prefs) {
    // A failed assertion returns only from this helper, so the tests wrap their calls to LoadWith
    // in the same macro to stop as well.
    ASSERT_NO_FATAL_FAILURE(Load());
    prefs();
    tessaro->WczytajStanGry();
  }
  // The stage's solved flags as a string ("X_X").
  std::string Solved(int stage) const {
    // The words are read in panel order and the unlock mark is left out, so a stored "1X_X" gives
    // "X_X".
    std::string s;
    for (auto& w : Stage(stage)->panelEtap->words) s += w->ulozone ? 'X' : '_';
    return s;
  }
};

TEST_F(ProgressTest, TheFirstRunLoadsNothingAndSavesNoStage) {
  ASSERT_NO_FATAL_FAILURE(Load());
  tessaro->WczytajStanGry();
  EXPECT_TRUE(world().HasLog("Lang="));
  for (int s = 1; s <= 12; ++s) EXPECT_FALSE(Stage(s)->aktywny) << s;

  // Still starting up: nothing at all is written.
  tessaro->ZapiszStanGry();
  // The location is still Inicjalizacja, so the save stops before it logs or writes. Otherwise a
  // half-started game could overwrite good progress with empty stages.
  EXPECT_FALSE(world().HasLog("Zapisanie stanu gry:"));
  EXPECT_FALSE(Prefs::HasKey(Prefs::Score));

  // Past start-up but with no language: the counts, no stage.
  tessaro->gdzieJestesmy = L::MenuKostki;
  tessaro->ZapiszStanGry();
  EXPECT_TRUE(world().HasLog("Jezyk jest nieustalony wiec nie zapisujemuy"));
  EXPECT_TRUE(Prefs::HasKey(Prefs::Score));
  // The key that would come from joining an empty language with the stage number.
  EXPECT_FALSE(Prefs::HasKey("-1"));
  EXPECT_FALSE(Prefs::HasKey("PL-1"));
}

TEST_F(ProgressTest, TheOldKeyIsReadOnlyForPolishAndOnlyWhenTheNewOneIsMissing) {
  struct Case {
    const char* name;
    const char* lang;
    const char* newValue;  // null: missing
    bool restored;
  };
  // An empty new value counts as missing, but "0__" does not: it wins although the old key holds
  // more progress. The old key has no language in it, so EN must not take it over.
  const Case cases[] = {
      {"PL without PL-4", "PL", nullptr, true},
      {"PL with an empty PL-4", "PL", "", true},
      {"PL with PL-4", "PL", "0__", false},
      {"EN", "EN", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LoadWith([&] {
      Prefs::SetString(Prefs::Lang, c.lang);
      Prefs::SetString("4", "1X_");
      // A null pointer leaves the key out, while "" stores it empty; these are two separate rows.
      if (c.newValue) Prefs::SetString(std::string(c.lang) + "-4", c.newValue);
    }));
    EXPECT_EQ(Stage(4)->aktywny, c.restored);
    EXPECT_EQ(Solved(4), c.restored ? "X_" : "__");
    // From "1X_" the solved word has index 0, so the next one is 1.
    EXPECT_EQ(Stage(4)->nrKolejnegoZadania, c.restored ? 1 : 0);
    EXPECT_EQ(world().HasLog("4 [sprawdzam ewentualny stary save]= 1X_"), c.restored);
  }
}

TEST_F(ProgressTest, AStageStringSetsUnlockSolvedWordsAndTheNextWord) {
  struct Case {
    const char* name;
    int stage;
    const char* value;
    bool unlocked;
    const char* solved;
    // One past the last solved word, not the first unsolved one: in "1_X_" the word at index 1 is
    // solved, so the next is 2 although word 0 is still open.
    int next;
    bool panelShown;
  };
  // Only '1' unlocks; '0' and '2' both leave the stage locked, yet its solved words are still
  // read. Characters beyond the stage's words are ignored, so seven X on five words give five. A
  // bare mark solves nothing and leaves the panel hidden.
  const Case cases[] = {
      {"1_X_ on three words", 1, "1_X_", true, "_X_", 2, true},
      {"1XXXXX on five words", 2, "1XXXXX", true, "XXXXX", 5, true},
      {"longer than the stage", 2, "1XXXXXXX", true, "XXXXX", 5, true},
      {"locked with a solved word", 3, "0X_", false, "X_", 1, true},
      {"unlock mark only", 3, "1", true, "__", 0, false},
      {"another first character", 3, "2X_", false, "X_", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(LoadWith([&] {
      Prefs::SetString(Prefs::Lang, "PL");
      Prefs::SetString("PL-" + std::to_string(c.stage), c.value);
    }));
    EXPECT_EQ(Stage(c.stage)->aktywny, c.unlocked);
    EXPECT_EQ(Solved(c.stage), c.solved);
    EXPECT_EQ(Stage(c.stage)->nrKolejnegoZadania, c.next);
    EXPECT_EQ(Stage(c.stage)->panelEtap->node()->activeSelf(), c.panelShown);
    // A locked stage must not become the current one, even when it holds solved words.
    EXPECT_EQ(tessaro->currEtap.get() == Stage(c.stage), c.unlocked);
    EXPECT_TRUE(world().HasLog("PL-" + std::to_string(c.stage) + " = " + c.value));
  }
}

TEST_F(ProgressTest, TheLastUnlockedStageBecomesTheCurrentOne) {
  ASSERT_NO_FATAL_FAILURE(LoadWith([] {
    Prefs::SetString(Prefs::Lang, "PL");
    Prefs::SetString("PL-1", "1XXX");
    Prefs::SetString("PL-2", "1X____");
    Prefs::SetString("PL-3", "0__");
  }));
  // Stage 3 is stored but locked, so it does not take the place of stage 2.
  EXPECT_EQ(tessaro->currEtap.get(), Stage(2));
}

// The game may end between a stage's last word and the unlock of the next (the drive
// back to the menu): the finished stage opens the next one when the progress is loaded.
struct FinishedCase {
  // Also used as the test's name, so it may hold only characters that googletest accepts there,
  // and no spaces.
  const char* name;
  const char* stage2;  // five words
  const char* stage3;  // two words
  bool stage3Open, stage4Open;
};
class ProgressFinishedStage : public ProgressTest,
                              public ::testing::WithParamInterface<FinishedCase> {};

TEST_P(ProgressFinishedStage, OpensTheNextStageAtTheLoad) {
  const FinishedCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadWith([&] {
    Prefs::SetString(Prefs::Lang, "PL");
    Prefs::SetString("PL-1", "1XXX");
    Prefs::SetString("PL-2", c.stage2);
    Prefs::SetString("PL-3", c.stage3);
    Prefs::SetString("PL-4", "0__");
  }));
  EXPECT_TRUE(Stage(2)->aktywny);
  EXPECT_EQ(Stage(3)->aktywny, c.stage3Open);
  EXPECT_EQ(Stage(4)->aktywny, c.stage4Open);
  // No row finishes stage 4, so the chain has to stop before this one.
  EXPECT_FALSE(Stage(5)->aktywny);
}

// In the second row stage 2 opens stage 3, which is itself complete with "1XX" and opens stage 4.
// In the last row stage 3 has both words solved but stays locked behind an unfinished stage 2, so
// it opens nothing.
INSTANTIATE_TEST_SUITE_P(
    Stages, ProgressFinishedStage,
    ::testing::Values(FinishedCase{"KilledBeforeTheUnlock", "1XXXXX", "0__", true, false},
                      FinishedCase{"TwoStagesFinished", "1XXXXX", "1XX", true, true},
                      FinishedCase{"AWordShort", "1XXXXX", "1X_", true, false},
                      FinishedCase{"AfterAnUnfinishedStage", "1XXXX_", "0XX", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressTest, AGoldBoxOnAFreshInstallIsKeptInMemoryAndStoredAtTheNextSave) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->wyraz = "KOT";
  GUI_Score* score = tessaro->guiScore.get();
  guis->SetActiveGUI("Score", true);
  world().RunFrames(1);  // the display makes its boxes
  // The boxes are prepared, hidden, and then lit one by one; each lighting adds one to the
  // controller's count, so two calls give 2.
  score->PrzygotujGoldBoxy();
  score->UkryjGoldBoxy();
  score->ZapalKolejnyGoldbox();
  score->ZapalKolejnyGoldbox();
  // Lighting a box does not create the key, so until the save the count exists only in the
  // controller.
  EXPECT_FALSE(Prefs::HasKey(Prefs::GoldBoxes));
  EXPECT_EQ(tessaro->goldBoxesScore, 2);
  tessaro->ZapiszStanGry();
  EXPECT_EQ(Prefs::GetInt(Prefs::GoldBoxes), 2);
}

TEST_F(ProgressTest, ASavedStateLoadsBackTheSameAfterARestartOfTheScene) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  Stage(2)->Aktywuj();
  // Stages count from 1 and words from 0, so Word(2, 1) is the second word of stage 2 and appears
  // as the X in "1_X___".
  Word(1, 0)->ulozone = true;
  Word(1, 2)->ulozone = true;
  Word(2, 1)->ulozone = true;
  Word(5, 1)->ulozone = true;  // a locked stage may hold a solved word
  tessaro->score = 120;
  tessaro->goldBoxesScore = 7;
  tessaro->ZapiszStanGry();
  EXPECT_TRUE(world().HasLog("PL-1: 1X_X"));
  EXPECT_TRUE(world().HasLog("PL-2: 1_X___"));
  EXPECT_TRUE(world().HasLog("PL-5: 0_X"));
  // An untouched stage is written too, locked and with its two words unsolved.
  EXPECT_EQ(Prefs::GetString("PL-12"), "0__");

  // The scene starts again without a language, so its start-up stops at once and the
  // load below is the only one.
  Tessaro* before = tessaro;
  Prefs::SetString(Prefs::Lang, "");
  world().engine().LoadScene(0);
  world().RunFrames(2);
  tessaro = Tessaro::instance();
  // Stops the test here, since checks made on the old controller would find the values set above
  // without any load.
  ASSERT_NE(tessaro, before);
  Prefs::SetString(Prefs::Lang, "PL");
  tessaro->WczytajStanGry();
  EXPECT_EQ(tessaro->score, 120);
  EXPECT_EQ(tessaro->goldBoxesScore, 7);
  EXPECT_TRUE(Stage(1)->aktywny);
  EXPECT_TRUE(Stage(2)->aktywny);
  EXPECT_FALSE(Stage(3)->aktywny);
  EXPECT_FALSE(Stage(5)->aktywny);
  EXPECT_EQ(Solved(1), "X_X");
  EXPECT_EQ(Solved(2), "_X___");
  EXPECT_EQ(Solved(5), "_X");
  EXPECT_EQ(Stage(1)->nrKolejnegoZadania, 3);
  EXPECT_EQ(Stage(2)->nrKolejnegoZadania, 2);
  // Stage 5 comes later and has a solved word but is locked, so stage 2 stays current.
  EXPECT_EQ(tessaro->currEtap.get(), Stage(2));
}

TEST_F(ProgressTest, RestartGameForgetsOnlyTheCurrentLanguageAndRestartsTheScene) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  Prefs::SetString("EN-1", "1XX_");
  Prefs::SetString("EN-2", "1X____");
  Prefs::SetString("PL-3", "1XX");
  Prefs::SetInt(Prefs::Score, 300);
  Prefs::SetInt(Prefs::GoldBoxes, 30);
  Word(1, 0)->ulozone = true;
  Tessaro* before = tessaro;

  tessaro->RestartGame();
  ASSERT_EQ(world().CountEvents("RestartGame"), 1);
  EXPECT_EQ(TextParam(world().LastEvent("RestartGame"), "lang"), "PL");
  // Read before any frame runs, while the old scene's stages are still in place. The words in
  // memory must be cleared as well as the stored strings.
  EXPECT_FALSE(Word(1, 0)->ulozone);
  // The state of a new game: stage 1 keeps its unlock mark and the others lose theirs.
  EXPECT_EQ(Prefs::GetString("PL-1"), "1___");
  EXPECT_EQ(Prefs::GetString("PL-2"), "0_____");
  EXPECT_EQ(Prefs::GetString("PL-3"), "0__");
  EXPECT_EQ(Prefs::GetString("EN-1"), "1XX_");
  EXPECT_EQ(Prefs::GetString("EN-2"), "1X____");
  // The score and the gold boxes have no language in their keys, so this reset also applies to a
  // player who goes on in EN.
  EXPECT_EQ(Prefs::GetInt(Prefs::Score), 0);
  EXPECT_EQ(Prefs::GetInt(Prefs::GoldBoxes), 0);

  Prefs::SetString(Prefs::Lang, "");  // the restarted scene stops at the language screen
  world().RunFrames(2);
  EXPECT_NE(Tessaro::instance(), before);
}

TEST_F(ProgressTest, ZaliczWszystkoSolvesAndUnlocksEveryStage) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->score = 55;
  tessaro->ZaliczWszystko();
  EXPECT_TRUE(world().HasLog("Zapisanie stanu gry jakby wszystko bylo zaliczone"));
  for (int s = 1; s <= 12; ++s) {
    SCOPED_TRACE(s);
    EXPECT_TRUE(Stage(s)->aktywny);
    EXPECT_TRUE(Stage(s)->CzyZaliczony());
    // Equal to the number of words, one past the last index: no word is left to play.
    EXPECT_EQ(Stage(s)->nrKolejnegoZadania, Stage(s)->IloscSlow());
  }
  EXPECT_EQ(Prefs::GetString("PL-2"), "1XXXXX");
  EXPECT_EQ(Prefs::GetInt(Prefs::Score), 55);
  EXPECT_EQ(tessaro->currEtap.get(), Stage(12));
}

TEST_F(ProgressTest, ReloadGameActsOnlyDuringStartUp) {
  for (L where : {L::MenuKostki, L::Inicjalizacja}) {
    SCOPED_TRACE(static_cast<int>(where));
    ASSERT_NO_FATAL_FAILURE(Load());
    tessaro->gdzieJestesmy = where;
    Tessaro* before = tessaro;
    tessaro->ReloadGame();
    world().RunFrames(2);
    // One comparison covers both passes: a new controller is expected for Inicjalizacja and the
    // same one for MenuKostki.
    EXPECT_EQ(Tessaro::instance() != before, where == L::Inicjalizacja);
    EXPECT_FALSE(Prefs::HasKey(Prefs::Score));  // a reload saves nothing
  }
}

}  // namespace
