// Stages: the drive-in to a stage, the next word and its size, what happens when a stage's
// last word is done (back to the menu, the rewarded-video hook, the unlock of the next
// stage and, at times, the in-house advertisement).
#include <cmath>
#include <string>

#include "board/fire_filies.h"
#include "board/gwiazdki.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/net/reachability.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/services/analytics.h"
#include "platform/tween/tween.h"
#include "platform/ui/utf8.h"
#include "screens/ads_controller.h"
#include "screens/guis.h"

namespace {

// The stage played on a red background without the vignette.
constexpr int kRedStage = 11;
// Fireflies fly over the board from the stage after this one on.
constexpr int kFireFliesAfterStage = 4;
// Where the menu camera rig stops in front of a stage cube, world z.
constexpr float kDriveInZ = -6.7f;
// Camera::fieldOfView is in degrees and std::tan takes radians, so NastepneZadanie multiplies by
// this (pi / 180).
constexpr float kDegToRad = 0.017453292f;

// Empty when no language is stored; the level events are then still sent, with an empty "lang".
std::string CurrentLang() { return Prefs::GetString(Prefs::Lang).value_or(""); }

void SendLevelEvent(const char* name, int stage) {
  engine::Analytics::CustomEvent(name, {{"level_index", stage}, {"lang", CurrentLang()}});
}

std::string NameOf(const Etap* e) { return e ? e->node()->name : std::string("null"); }

}  // namespace

// Runs as a coroutine: everything up to the first wait prepares the stage while the menu camera
// still shows, then the cameras are swapped and NowyWyraz starts the first turn. A refused stage
// returns before any state has changed.
engine::Routine Tessaro::NowyEtap(engine::Ref<Etap> etap) {
  // A stage without words would only drive in and straight back out again.
  if (!etap || etap->IloscSlow() == 0) {
    engine::Debug::LogWarning("Etap " + NameOf(etap.get()) + " nie ma slow, nie wchodze do niego",
                              node());
    co_return;
  }
  if (TutorialController* tc = TutorialController::instance(); tc && tc->IfAnyTutorialIsAnimating())
    tc->TurnOffStartedTutorials();

  gdzieJestesmy = GdzieJestesmy::KostkaMenuNajazd;
  AudioManager* audio = AudioManager::instance();
  if (audio) audio->Fade("MuzykaBackground", 1, 0.1f);

  engine::Node* rig = touchController.get();
  if (rig) {
    // Speed left over from the player moving the rig would go on pushing it during the drive-in
    // tween.
    if (auto* rb = rig->GetComponent<engine::Rigidbody>()) rb->SetVelocity(engine::Vector3(0));
  }

  // Set before the first wait, because NowyWyraz, NastepneZadanie and the unlock steps take the
  // stage from currEtap and not from a parameter.
  currEtap = etap;
  Plansza* board = plansza.get();
  if (board && board->ziemiaMR) board->ziemiaMR->SetMaterial(etap->matZiemi);
  engine::Debug::Log("Material ziemi: " + (etap->matZiemi ? etap->matZiemi->name : "null"));

  // A finished stage is played again from its first word.
  if (etap->nrKolejnegoZadania >= etap->IloscSlow()) etap->nrKolejnegoZadania = 0;

  if (board && board->fireFlies)
    board->fireFlies->node()->SetActive(etap->etap > kFireFliesAfterStage);
  const bool red = etap->etap == kRedStage;
  if (engine::Camera* cam = cameraPlansza.get())
    cam->backgroundColor = red ? engine::Color(1, 0, 0, 1) : engine::Color::Black();
  if (board && board->vignette) board->vignette->SetActive(!red);

  if (rig) {
    engine::Vector3 to(rig->position().x, rig->position().y, kDriveInZ);
    if (KostkaMenu* cube = etap->kostkaMenu.get()) {
      to.x = cube->node()->position().x;
      to.y = cube->node()->position().y;
    }
    // The move lasts 2 seconds and the wait below 3, so the rig has stood still for about a second
    // when the cameras change.
    engine::Tween::Move(rig, to, 2).SetEase(engine::Ease::InOutQuad);
  }

  co_await engine::WaitSeconds{3};

  // No wait stands between these switches, so cameras, board and menu change over in one step.
  if (engine::Camera* cam = cameraPlansza.get()) cam->SetEnabled(true);
  if (engine::Camera* cam = cameraMenu.get()) cam->SetEnabled(false);
  if (board) board->node()->SetActive(true);
  if (menu) menu->SetActive(false);
  if (canvasWordSpaceMenu) canvasWordSpaceMenu->SetActive(false);
  if (board && board->nullObrotow) board->nullObrotow->SetLocalEulerAngles(engine::Vector3(0));

  if (Gwiazdki* g = UstawGwiazdki(cameraMarkerPlanszaNisko.get())) {
    g->node()->SetLocalScale(engine::Vector3(10, 10, 10));
    g->Burst(50, 1);
  }

  SendLevelEvent("level_start", etap->etap);

  co_await engine::WaitSeconds{0.01f};

  StartCoroutine(TestujWydajnoscFPS());
  // NowyWyraz ends the stage when the word counter equals the word count. The reset above keeps a
  // replayed stage from being ended here at once.
  NowyWyraz();
}

// Sets wyraz, wyrazKey and the cube size w together. NowyWyraz calls it before starting its
// coroutine, which uses w for the spacing of the fields, the scale of the cubes and their heights.
void Tessaro::NastepneZadanie() {
  PanelWord* word = currEtap ? currEtap->GetNexttWord() : nullptr;
  if (!word) {
    engine::Debug::LogWarning("Etap " + NameOf(currEtap.get()) + " nie ma kolejnego slowa", node());
    wyraz.clear();
    wyrazKey.clear();
  } else {
    wyraz = word->wyraz;
    wyrazKey = word->wyrazKey;
  }

  // Counts characters, not bytes, so a Polish letter stored in two bytes counts once. Spaces count
  // too, because the row keeps an empty slot for each.
  const std::size_t length = engine::Utf8::Length(wyraz);
  if (length < 5) {
    w = 1.25f;
  } else if (length == 5) {
    w = 1;
  } else {
    engine::Camera* cam = cameraPlansza.get();
    engine::Node* mark = cameraMarkerPlanszaWysoko.get();
    Plansza* board = plansza.get();
    if (!cam || !mark || !board) {
      engine::Debug::LogWarning("Tessaro: no board camera, high mark or board to size the word",
                                node());
      w = 1;
      return;
    }
    // The width the board camera sees at the high mark, in length + 5 equal parts.
    const float d = glm::distance(mark->position(), board->node()->position());
    const float f = cam->fieldOfView;
    const float a = cam->aspect();
    // The seen width is 2 * d * tan(f / 2) * a. With d = 10, f = 60 and a = 1.5 it is about 17.3;
    // a word of 10 characters then gets 17.3 / 15, about 1.15 per cube, and five such parts stay
    // free beside the row.
    w = 2 * d * std::tan(f * 0.5f * kDegToRad) * a / static_cast<float>(length + 5);
  }
}

void Tessaro::EtapUkonczony() {
  Etap* stage = currEtap.get();
  if (!stage) return;
  SendLevelEvent("level_complete", stage->etap);
  KillTasks();
  const int number = stage->etap;
  if (number >= 0 && number < static_cast<int>(etapy.size())) {
    ukonczonyEtap = stage;
    PowrotDoMenu(etapy[static_cast<std::size_t>(number)].get());
    Invoke("RewardedVideoStart", 2.5f);
    stage->nrKolejnegoZadania = 0;
  } else {
    PowrotDoMenu(nullptr);
  }
}

void Tessaro::RewardedVideoStart() {
  AdsController* ads = adsController ? adsController.get() : AdsController::instance();
  if (!ads) {
    // Without the facade the stage flow still goes on, as after a video that cannot show.
    engine::Debug::LogWarning("Tessaro: no AdsController, the next stage unlocks at once", node());
    RewardedVideoFinished();
    return;
  }
  // The callback may come long after this call, so it holds a Ref and checks it instead of keeping
  // a bare this.
  engine::Ref<Tessaro> self(this);
  const AdsController::Callback done = [self] {
    if (Tessaro* t = self.get()) t->RewardedVideoFinished();
  };
  // The same callback goes in all three places, so whichever outcome is reported, the stage flow
  // continues.
  ads->ShowRewardedVideoAd("Rewarded_Android", done, done, done);
}

void Tessaro::RewardedVideoFinished() { Invoke("OdblokujKolejnyEtap", 1); }

Etap* Tessaro::PoprzedniEtap() { return PoprzedniEtap(currEtap.get()); }

Etap* Tessaro::PoprzedniEtap(Etap* current) {
  if (!current || current->etap == 0) return current;
  const int index = current->etap - 1;
  if (index < 0 || index >= static_cast<int>(etapy.size())) return current;
  return etapy[static_cast<std::size_t>(index)].get();
}

void Tessaro::OdblokujKolejnyEtap() {
  engine::Debug::Log("OdblokujKolejnyEtap");
  // The stage finished, not the one the child may have tapped since (the menu takes taps
  // while the video and its second run).
  Etap* current = ukonczonyEtap ? ukonczonyEtap.get() : currEtap.get();
  ukonczonyEtap = nullptr;
  Etap* previous = PoprzedniEtap(current);
  if (!current || !previous || !previous->CzyZaliczony()) {
    engine::Debug::Log("Aktualny etap (" + NameOf(current) +
                       ") musi byc caly zaliczony zeby mozna bylo aktywowac kolejny etap");
    return;
  }
  const int nextIndex = current->etap;
  if (nextIndex < 0 || nextIndex >= static_cast<int>(etapy.size()) || !etapy[nextIndex]) {
    // The last stage has no next one to open.
    engine::Debug::Log("Etap " + NameOf(current) + " jest ostatni, nie ma kolejnego etapu");
    return;
  }
  if (AudioManager* audio = AudioManager::instance())
    audio->Play("odblokowanie_etapu", 0, false, 1, 1);

  Etap* next = etapy[static_cast<std::size_t>(nextIndex)].get();
  next->Aktywuj();
  ZapiszPostep();
  if (Gwiazdki* g = UstawGwiazdki(next->sphereAktywny.get())) {
    g->node()->SetLocalScale(g->node()->localScale() * 7.0f);
    g->Burst(200, 2.5f);
  }

  const bool myAdClicked = Prefs::GetBool(Prefs::MyAdClicked);
  engine::Debug::Log("Prefs.RateClicked=" + engine::ToString(Prefs::GetBool(Prefs::RateClicked)));
  engine::Debug::Log("Prefs.MyAdClicked=" + engine::ToString(myAdClicked));

  if (engine::Reachability::InternetReachability() != engine::NetworkReachability::NotReachable) {
    engine::Debug::Log("Jest polaczenie internetowe");
    if (next->etap >= myAddOdEtapu && next->etap % 3 == 0 && !myAdClicked) Invoke("ShowMyAd", 2);
  } else {
    engine::Debug::Log("Brak połączenia internetowego");
  }
}

void Tessaro::ShowMyAd() {
  engine::Debug::Log("Wyswietlam MyAd.");
  if (GUIs* guis = GUIs::instance())
    guis->SetActiveGUI("MyAd", true, Transition::Zoom, 1);
  else
    engine::Debug::LogWarning("Tessaro: no screen manager (GUIs) for the screen MyAd", node());
}
