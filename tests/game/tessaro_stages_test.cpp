// Stages: the drive-in, the size of the next word, the end of a stage with the rewarded
// video and the unlock of the next one (and when the in-house advertisement follows), and
// a word read out in the menu.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/fire_filies.h"
#include "board/plansza.h"
#include "controller_fixture.h"
#include "game/zadanie.h"
#include "platform/core/task.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/utf8.h"
#include "screens/ads_controller.h"

namespace {

using L = GdzieJestesmy;

// Seconds from the tap on a stage cube until the stage's first word is asked for.
constexpr double kDriveIn = 3.05;

// Enter starts NowyEtap as a task tied to tessaro and keeps it in taskNowyEtap. The drive-in then
// advances as the test runs the world.
class StagesTest : public ControllerTest {
 protected:
  void Enter(int stage) {
    tessaro->taskNowyEtap = engine::Task(tessaro->NowyEtap(Stage(stage)), true, tessaro);
  }
};

TEST_F(StagesTest, TheDriveInDressesTheBoardForTheStage) {
  struct Case {
    int stage;
    bool fireFlies;
    bool red;
  };
  // The stages sit on the borders of the rules: 4 and 5 around the first stage with fireflies, 11
  // as the red one, and 12 to show that red ends again while the fireflies stay.
  const Case cases[] = {
      {1, false, false}, {4, false, false}, {5, true, false}, {11, true, true}, {12, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
    Enter(c.stage);
    // One frame is enough to dress the board, while the level_start event must wait for the end of
    // the drive-in.
    world().RunFrames(1);
    EXPECT_EQ(tessaro->gdzieJestesmy, L::KostkaMenuNajazd);
    EXPECT_EQ(tessaro->currEtap.get(), Stage(c.stage));
    // The stage number is padded to two digits: 4 gives TestZiemia04, 11 gives TestZiemia11.
    EXPECT_TRUE(world().HasLog("Material ziemi: TestZiemia" + std::string(c.stage < 10 ? "0" : "") +
                               std::to_string(c.stage)));
    Plansza* board = tessaro->plansza.get();
    EXPECT_EQ(board->ziemiaMR->sharedMaterial(), Stage(c.stage)->matZiemi);
    EXPECT_EQ(board->fireFlies->node()->activeSelf(), c.fireFlies);
    // The red stage has a red background and hides the vignette; the others have a black
    // background and show it.
    EXPECT_EQ(board->vignette->activeSelf(), !c.red);
    const engine::Color bg = tessaro->cameraPlansza->backgroundColor;
    EXPECT_EQ(bg.r, c.red ? 1.0f : 0.0f);
    EXPECT_EQ(bg.g, 0.0f);
    EXPECT_EQ(world().CountEvents("level_start"), 0);

    world().RunFor(2.5);
    // The rig has reached the cube and waits in front of it; the menu still shows.
    const engine::Vector3 cube = Stage(c.stage)->kostkaMenu->node()->position();
    EXPECT_NEAR(tessaro->touchController->position().x, cube.x, 1e-3f);
    EXPECT_NEAR(tessaro->touchController->position().z, -6.7f, 1e-3f);
    EXPECT_TRUE(tessaro->cameraMenu->enabled());

    // The remaining 0.55 s takes the drive-in past its end, where the cameras and the menu switch
    // over.
    world().RunFor(kDriveIn - 2.5);
    EXPECT_FALSE(tessaro->cameraMenu->enabled());
    EXPECT_TRUE(tessaro->cameraPlansza->enabled());
    EXPECT_TRUE(board->node()->activeSelf());
    EXPECT_FALSE(Node("/Menu")->activeSelf());
    EXPECT_FALSE(Node("/CanvasWordSpaceMenu")->activeSelf());
    // Exactly one event is expected in each case, so the count has to start from zero after each
    // load; the check for 0 above relies on that as well.
    ASSERT_EQ(world().CountEvents("level_start"), 1);
    const engine::AnalyticsEvent* e = world().LastEvent("level_start");
    EXPECT_EQ(IntParam(e, "level_index"), c.stage);
    EXPECT_EQ(TextParam(e, "lang"), "PL");
  }
}

TEST_F(StagesTest, AFinishedStageIsPlayedAgainFromItsFirstWord) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  SolveAll(2);
  // Solving the words moves the index of the next word on to 5. Entering the stage must set it
  // back to 0, or play would resume behind the solved words.
  EXPECT_EQ(Stage(2)->nrKolejnegoZadania, 5);
  Enter(2);
  world().RunFrames(1);
  EXPECT_EQ(Stage(2)->nrKolejnegoZadania, 0);
}

TEST_F(StagesTest, AStageWithoutWordsIsNotEntered) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  Stage(3)->panelEtap->words.clear();
  Enter(3);
  // A full drive-in is run although nothing should happen, so a stage that started late would be
  // noticed too.
  world().RunFor(kDriveIn);
  EXPECT_EQ(tessaro->gdzieJestesmy, L::MenuKostki);
  EXPECT_TRUE(tessaro->cameraMenu->enabled());
  EXPECT_EQ(world().CountEvents("level_start"), 0);
}

TEST_F(StagesTest, TheWordsSizeFactorDependsOnItsLength) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  // The board camera sees 2 * 10 * tan(30 deg) * 16/9 = 20.53 units across at the high
  // mark, 10 units from the board; a long word gets that width in length + 5 parts.
  const float seen = 2 * 10 * std::tan(30 * 3.14159265f / 180) * (1280.0f / 720.0f);
  struct Case {
    const char* word;
    float w;
  };
  // ŻYRAFA has 6 characters, so it gets 20.53 / 11 = 1.866. Its Ż takes two bytes, and counting
  // bytes would give 20.53 / 12 = 1.711. The space in MY CAT counts as a character. KROKODYL gets
  // 1.579 and HIPOPOTAMY 1.369.
  const Case cases[] = {
      {"KOT", 1.25f},
      {"KOTY", 1.25f},
      {"ZEBRA", 1.0f},
      {"ŻYRAFA", seen / 11},
      {"MY CAT", seen / 11},
      {"KROKODYL", seen / 13},
      {"HIPOPOTAMY", seen / 15},
  };
  tessaro->currEtap = Stage(1);
  float previous = 2;  // past five characters the factor shrinks as the word grows
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // The same slot is rewritten for each case. This works as long as NastepneZadanie takes the
    // word at the current index without moving that index.
    Word(1, 0)->wyraz = c.word;
    Word(1, 0)->wyrazKey = std::string("key-") + c.word;
    tessaro->NastepneZadanie();
    EXPECT_EQ(tessaro->wyraz, c.word);
    EXPECT_EQ(tessaro->wyrazKey, std::string("key-") + c.word);
    EXPECT_NEAR(tessaro->w, c.w, 2e-3f);
    if (engine::Utf8::Length(c.word) > 5) {
      // Not a strict comparison, because ŻYRAFA and MY CAT are equally long and share one factor.
      // The start value 2 lies above the largest long-word factor, 1.866.
      EXPECT_LE(tessaro->w, previous);
      previous = tessaro->w;
    }
  }
}

TEST_F(StagesTest, NoWordLeftLeavesTheWordEmptyInsteadOfReadingPastThePanel) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->currEtap = Stage(1);
  // Puts the index behind the last word of stage 1. The word then stays empty and the factor is
  // the 1.25 that short words get.
  Stage(1)->nrKolejnegoZadania = 3;
  tessaro->NastepneZadanie();
  EXPECT_EQ(tessaro->wyraz, "");
  EXPECT_FLOAT_EQ(tessaro->w, 1.25f);
}

// --- the end of a stage ---

struct CompletionCase {
  const char* name;
  // The stage being finished. The test also looks up stage + 1, so this must stay below 12.
  int stage;
  bool online;
  bool myAdClicked;
  // The expected outcome: whether the in-house advertisement follows the unlock.
  bool myAd;
};

class StageCompletion : public StagesTest, public ::testing::WithParamInterface<CompletionCase> {};

// The steps are told apart by time since EtapUkonczony: no video at 2.4 s, the video by 2.6 s, the
// unlock by 3.6 s, no advertisement yet at 5.4 s, and the advertisement, if due, by 5.7 s.
TEST_P(StageCompletion, ReturnsToTheMenuThenUnlocksTheNextStageAfterTheVideo) {
  const CompletionCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  // The network state is forced, so the result does not depend on the connection of the machine
  // that runs the test.
  engine::Reachability::SetOverride(c.online
                                        ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                        : engine::NetworkReachability::NotReachable);
  Prefs::SetBool(Prefs::MyAdClicked, c.myAdClicked);
  // Activates the stages up to the finished one and leaves the next inactive, so the later checks
  // can see it change.
  for (int s = 1; s <= c.stage; ++s) Stage(s)->Aktywuj();
  tessaro->currEtap = Stage(c.stage);
  tessaro->gdzieJestesmy = L::Sukces;
  SolveAll(c.stage);
  Etap* next = Stage(c.stage + 1);

  tessaro->EtapUkonczony();
  // No frame has run yet: the event, the index reset and the return task must all come from the
  // call itself.
  ASSERT_EQ(world().CountEvents("level_complete"), 1);
  EXPECT_EQ(IntParam(world().LastEvent("level_complete"), "level_index"), c.stage);
  EXPECT_EQ(TextParam(world().LastEvent("level_complete"), "lang"), "PL");
  EXPECT_EQ(Stage(c.stage)->nrKolejnegoZadania, 0);
  EXPECT_TRUE(tessaro->taskPowrotDoMenu.Running());

  world().RunFor(2.4);
  EXPECT_FALSE(world().HasLog("AdsController.ShowRewardedVideoAd: Rewarded_Android"));
  world().RunFor(0.2);
  EXPECT_TRUE(world().HasLog("AdsController.ShowRewardedVideoAd: Rewarded_Android"));
  // By now the video has been requested, but the next stage is still closed. The unlock belongs to
  // the video's callback and not to the request.
  EXPECT_FALSE(tessaro->adsController->isRewardedVideoShowing);
  EXPECT_FALSE(next->aktywny);

  world().RunFor(1.0);
  EXPECT_TRUE(world().HasLog("OdblokujKolejnyEtap"));
  EXPECT_TRUE(next->aktywny);
  EXPECT_TRUE(next->sphereAktywny->activeSelf());
  EXPECT_TRUE(world().HasLog("Aktywuj etap: " + next->node()->name));
  EXPECT_TRUE(world().HasLog("Prefs.MyAdClicked=" + std::string(c.myAdClicked ? "True" : "False")));
  EXPECT_TRUE(
      world().HasLog(c.online ? "Jest polaczenie internetowe" : "Brak połączenia internetowego"));
  EXPECT_EQ(tessaro->gdzieJestesmy, L::MenuKostki);

  world().RunFor(1.8);
  EXPECT_FALSE(world().HasLog("Wyswietlam MyAd."));
  world().RunFor(0.3);
  // The unwanted cases wait just as long as the wanted ones, so a missing line means no
  // advertisement and not one that is late.
  EXPECT_EQ(world().HasLog("Wyswietlam MyAd."), c.myAd);
}

// Stage 5 online is the case that shows the advertisement; going offline or having clicked it
// before each suppresses it. The number of the next stage decides too: 6, 9 and 12 are divisible
// by 3, while 4 and 7 are not.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageCompletion,
    ::testing::Values(CompletionCase{"Stage3To4BelowTheAdStage", 3, true, false, false},
                      CompletionCase{"Stage5To6Online", 5, true, false, true},
                      CompletionCase{"Stage5To6Offline", 5, false, false, false},
                      CompletionCase{"Stage5To6AfterMyAdClicked", 5, true, true, false},
                      CompletionCase{"Stage6To7NotDivisibleBy3", 6, true, false, false},
                      CompletionCase{"Stage8To9", 8, true, false, true},
                      CompletionCase{"Stage11To12", 11, true, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StagesTest, TheLastStageReturnsToTheMenuAndUnlocksNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->currEtap = Stage(12);
  SolveAll(12);
  tessaro->EtapUkonczony();
  // Runs 3 s beyond the return to the menu, long enough for a video or an unlock to show up if one
  // had been started.
  world().RunFor(kReturnToMenu + 3);
  EXPECT_EQ(world().CountEvents("level_complete"), 1);
  EXPECT_FALSE(world().HasLog("AdsController.ShowRewardedVideoAd: Rewarded_Android"));
  EXPECT_FALSE(world().HasLog("OdblokujKolejnyEtap"));
  // The index stays at 2 here, whereas the other stages are set back to 0 on completion.
  EXPECT_EQ(Stage(12)->nrKolejnegoZadania, 2);
  EXPECT_EQ(tessaro->gdzieJestesmy, L::MenuKostki);
  // Asked by a control anyway, the unlock finds no next stage and stops.
  tessaro->OdblokujKolejnyEtap();
  EXPECT_TRUE(world().HasLog("Etap Etap12 jest ostatni, nie ma kolejnego etapu"));
}

TEST_F(StagesTest, AStageWithUnsolvedWordsDoesNotUnlockTheNext) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->currEtap = Stage(3);
  // One solved word is not enough, since the unlock needs the whole stage solved.
  Word(3, 0)->ulozone = true;
  // The stage checked for completeness is the current one, the same that the refusal below names
  // as Etap03.
  EXPECT_EQ(tessaro->PoprzedniEtap(), Stage(3));
  tessaro->OdblokujKolejnyEtap();
  EXPECT_TRUE(
      world().HasLog("Aktualny etap (Etap03) musi byc caly zaliczony zeby mozna bylo "
                     "aktywowac kolejny etap"));
  EXPECT_FALSE(Stage(4)->aktywny);
}

TEST_F(StagesTest, TheRewardedVideoIsReachableByNameAndItsCallbackUnlocks) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  tessaro->currEtap = Stage(1);
  SolveAll(1);
  // The method is given as a string, so the compiler cannot notice a renamed one; this test does.
  tessaro->Invoke("RewardedVideoStart", 0.5f);
  world().RunFor(0.6);
  EXPECT_TRUE(world().HasLog("Rewarded_Android: ad successfully shown and finished."));
  world().RunFor(1.0);
  EXPECT_TRUE(Stage(2)->aktywny);
}

// --- a word read out in the menu ---

TEST_F(StagesTest, ReadingAMenuWordTurnsItsCubesAndPopsItsFrame) {
  ASSERT_NO_FATAL_FAILURE(LoadAtMenu());
  engine::Node* word = engine::Node::Create("Zadanie");
  engine::Node* cubes = engine::Node::Create("Ulozone", word);
  std::vector<engine::Node*> letters;
  for (const char* name : {"K", "O", "T"}) letters.push_back(engine::Node::Create(name, cubes));
  engine::Node* frame = engine::Node::Create("Ramka", cubes);
  // The test never sets zadanie->ramka. Przeczytaj has to find the frame among the cubes by
  // itself, and this tag marks it.
  frame->tag = "ramka";
  frame->SetActive(false);
  auto* zadanie = word->AddComponent<Zadanie>();
  zadanie->wyrazKey = "kot";
  zadanie->ulozone = cubes;

  zadanie->Przeczytaj();
  EXPECT_TRUE(zadanie->jestCzytaneUlozone);
  EXPECT_EQ(zadanie->ramka.get(), frame);
  EXPECT_TRUE(frame->activeSelf());
  zadanie->Przeczytaj();  // a second tap during the reading is ignored
  // At 0.7 s the frame is at full size, as its shrinking starts at 0.8 s.
  world().RunFor(0.7);
  EXPECT_NEAR(frame->localScale().x, 1.2f, 1e-3f);  // wInMenu of the scene
  // Three cubes, 0.1 s apart, each turning for 0.6 s; the frame shrinks after 0.3 + 0.5 s
  // and hides after 0.3 + 0.9 s.
  world().RunFor(0.2);
  // The last cube starts at 0.2 s and ends at 0.8 s, so at 0.9 s all three are at rest, a quarter
  // turn short of a full circle. The frame is shrinking by then but stays active until 1.2 s.
  for (engine::Node* l : letters) EXPECT_NEAR(l->localEulerAngles().y, 270, 0.5f);
  EXPECT_TRUE(frame->activeSelf());
  EXPECT_TRUE(zadanie->jestCzytaneUlozone);
  world().RunFor(0.4);
  EXPECT_FALSE(frame->activeSelf());
  EXPECT_FALSE(zadanie->jestCzytaneUlozone);
}

}  // namespace
