// The controller's creation, start-up, Back key, return to the stage menu, background
// and return, and quit; also its registration with the scene loader.
#include "game/tessaro.h"

#include <string>

#include "board/gwiazdki.h"
#include "board/kostka.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "board/tutorial_controller.h"
#include "content/asset_bundle_manager.h"
#include "content/asset_config.h"
#include "content/audio_manager.h"
#include "content/lang_shop_settings.h"
#include "content/language_controller.h"
#include "game/etap.h"
#include "game/fps_counter.h"
#include "game/prefs.h"
#include "game/tessaro_settings_host.h"
#include "platform/assets/content_folder.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/singleton.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/screen.h"
#include "platform/tween/tween.h"
#include "screens/ads_controller.h"
#include "screens/gui_plansza.h"
#include "screens/gui_score.h"
#include "screens/guis.h"
#include "screens/log_controller.h"
#include "screens/log_kwb.h"

// An empty Android address doubles as the sign that the settings have not been read yet;
// LoadStaticSettings fills both strings together.
std::string Tessaro::myServerAndroid;
std::string Tessaro::myServerIOS;

// The strings registered here are the names that scene data and calls by name use, so a renamed
// member has to be renamed there too. The cast on PowrotDoMenu picks the overload without
// arguments, because the bare name is ambiguous.
ENGINE_REGISTER(Tessaro, engine::Component) {
  ENGINE_FIELD(debugMode);
  ENGINE_FIELD(kostka);
  ENGINE_FIELD(kostki);
  ENGINE_FIELD(pola);
  ENGINE_FIELD(pole);
  ENGINE_FIELD(wyraz);
  ENGINE_FIELD(wyrazKey);
  ENGINE_FIELD(ln);
  ENGINE_FIELD(capitalLetters);
  ENGINE_FIELD(smallLetters);
  ENGINE_FIELD(etapy);
  ENGINE_FIELD(touchController);
  ENGINE_FIELD(plansza);
  ENGINE_FIELD(menu);
  ENGINE_FIELD(fpscounter);
  ENGINE_FIELD(cameraMenu);
  ENGINE_FIELD(cameraPlansza);
  ENGINE_FIELD(cameraUI);
  ENGINE_FIELD(cameraMarkerPlanszaNisko);
  ENGINE_FIELD(cameraMarkerPlanszaWysoko);
  ENGINE_FIELD(cameraMarkerPlanszaWysokoOrygPos);
  ENGINE_FIELD(lampa);
  ENGINE_FIELD(currEtap);
  ENGINE_FIELD(w);
  ENGINE_FIELD(wInMenu);
  ENGINE_FIELD(gwiazdki);
  ENGINE_FIELD(podpowiedzDziala);
  ENGINE_FIELD(jakosc);
  ENGINE_FIELD(guiScore);
  ENGINE_FIELD(score);
  ENGINE_FIELD(goldBoxesScore);
  ENGINE_FIELD(ileBledow);
  ENGINE_FIELD(wyrazStartTime);
  ENGINE_FIELD(wszystkieKostki);
  ENGINE_FIELD(canvasWordSpaceMenu);
  ENGINE_FIELD(logKWB);
  ENGINE_FIELD(quitWihoutSave);
  ENGINE_FIELD(wracamZBackgroundu);
  ENGINE_FIELD(adsController);
  ENGINE_FIELD(gdzieJestesmy);

  // Operations that controls, animations and delayed calls reach by name.
  type.Method("PowrotDoMenu", static_cast<void (Tessaro::*)()>(&Tessaro::PowrotDoMenu));
  ENGINE_METHOD(SetCameraMarkerWysoko);
  ENGINE_METHOD(AndroidEscapeButton);
  ENGINE_METHOD(KillTasks);
  ENGINE_METHOD(TrybDebugowania);
  ENGINE_METHOD(NastepneZadanie);
  ENGINE_METHOD(EtapUkonczony);
  ENGINE_METHOD(RewardedVideoStart);
  ENGINE_METHOD(RewardedVideoFinished);
  ENGINE_METHOD(OdblokujKolejnyEtap);
  ENGINE_METHOD(ShowMyAd);
  ENGINE_METHOD(NowyWyraz);
  ENGINE_METHOD(WyczyscPlansze);
  ENGINE_METHOD(Lektor);
  ENGINE_METHOD(NextWord);
  ENGINE_METHOD(Sprawdz);
  ENGINE_METHOD(UlozSam);
  ENGINE_METHOD(ZapiszStanGry);
  ENGINE_METHOD(WczytajStanGry);
  ENGINE_METHOD(RestartGame);
  ENGINE_METHOD(ZaliczWszystko);
  ENGINE_METHOD(ReloadGame);
  ENGINE_METHOD(UstawJakosc);
  ENGINE_METHOD(UnloadMainAssetBundles);
  ENGINE_METHOD(ReloadLettersSprites);
  ENGINE_METHOD(ReloadMainAssetBundles);
  ENGINE_METHOD(DestroyLettersSprites);
  ENGINE_METHOD(DeleteAssetBundles);
}

namespace {

// Duration of every screen change the controller asks for, seconds.
constexpr float kScreenDuration = 1;
// Where the menu camera rig rests, world z.
constexpr float kMenuRigZ = -8.3f;
// The aspect ratio the content's camera marks are laid out for (16:9).
constexpr float kContentAspect = 1.7777f;

// Returns null when there is no screen manager. The calls in this file ignore the result, so the
// game then runs on without its screens and leaves one warning per request.
GUIplansza* Screen(std::string_view name, bool show, Transition effect) {
  GUIs* guis = GUIs::instance();
  if (!guis) {
    engine::Debug::LogWarning("Tessaro: no screen manager (GUIs) for the screen " +
                              std::string(name));
    return nullptr;
  }
  return guis->SetActiveGUI(name, show, effect, kScreenDuration);
}

void SetActive(const engine::Ref<engine::Node>& n, bool active) {
  if (engine::Node* node = n.get()) node->SetActive(active);
}

void SetCameraEnabled(const engine::Ref<engine::Camera>& c, bool enabled) {
  if (engine::Camera* camera = c.get()) camera->SetEnabled(enabled);
}

// `beforeQuit`: no frame follows, so the upload is waited for here (a few seconds at most).
void UploadLog(bool beforeQuit) {
  LogController* lc = LogController::instance();
  if (!lc)
    engine::Debug::LogWarning("Tessaro: no LogController, the log is not uploaded");
  else if (beforeQuit)
    lc->UploadLogBeforeQuit();
  else
    lc->UploadLog();
}

}  // namespace

Tessaro* Tessaro::instance() {
  static engine::SingletonRef<Tessaro> ref;
  return ref.Get();
}

// Runs its body once: later calls stop at the first line because the address is already set. A
// failed read is only a warning, and the addresses are then still copied from AssetBundleManager.
void Tessaro::LoadStaticSettings() {
  if (!myServerAndroid.empty()) return;
  const std::filesystem::path settings = engine::ContentFolder::Root() / "settings.json";
  std::string error;
  if (!AssetBundleManager::LoadServerSettings(settings, &error))
    engine::Debug::LogWarning("Tessaro: " + error + "; the default content server is used");
  myServerAndroid = AssetBundleManager::MyServerAndroid();
  myServerIOS = AssetBundleManager::MyServerIOS();
}

// The world scale of `at` goes into the burst's local scale, so any scale on the burst's own
// parent multiplies it. Each call overwrites the previous scale, which lets a caller enlarge the
// burst afterwards without the enlargement adding up over several calls.
Gwiazdki* Tessaro::UstawGwiazdki(engine::Node* at) {
  Gwiazdki* g = gwiazdki.get();
  if (!g || !at) return nullptr;
  engine::Node* n = g->node();
  n->SetPositionAndRotation(at->position(), at->rotation());
  n->SetLocalScale(at->lossyScale());
  return g;
}

// --- creation ---

void Tessaro::Awake() {
  if (Prefs::GetBool(Prefs::RunDebuggerOnGamaAwake)) {
    if (LogKWB* console = logKWB.get()) console->node()->SetActive(true);
    LogKWB::AktywujLog();
  }
  LogController* logController = LogController::instance();
  engine::Debug::Log(std::string("LogController: ") +
                     (logController ? logController->node()->name : std::string("null")));
  engine::Debug::Log("Tessaro Awake()" + std::string(110, '_'));

  gdzieJestesmy = GdzieJestesmy::Inicjalizacja;
  LoadStaticSettings();

  audioLektor = nullptr;
  if (AudioManager* audio = AudioManager::instance()) {
    audio->LoadClips("");
    // Borrowed from the audio manager's list, not owned here. It stays null when there is no
    // manager or the list is empty, so users must check it.
    if (!audio->audioSources.empty()) audioLektor = &audio->audioSources.front();
  } else {
    engine::Debug::LogWarning("Tessaro: no AudioManager in the scene", node());
  }

  w = 1;
  if (engine::Node* mark = cameraMarkerPlanszaWysoko.get()) {
    // Must be stored before SetCameraMarkerWysoko runs, since that method first puts the mark back
    // to this stored position; the other way round the mark would jump to the zero vector.
    cameraMarkerPlanszaWysokoOrygPos = mark->localPosition();
    SetCameraMarkerWysoko();
  }
  jakosc = 3;
  quitWihoutSave = false;
  wracamZBackgroundu = false;

  // The screens reach the controller through these; OnDestroy takes them back.
  screensHost = std::make_shared<TessaroSettingsHost>(this);
  // The raw pointers handed out here do not keep the host alive; `screensHost` does. They must
  // therefore be withdrawn before this component goes.
  SettingsHost::Install(screensHost.get());
  if (GUI_Score* s = guiScore.get()) s->counts = screensHost.get();
  engine::Ref<Tessaro> self(this);
  // The hook is static and can be called when the controller is gone, so it holds a reference that
  // is checked on each call instead of a plain `this`.
  GUIplansza::SetQuitWithoutSaveHook([self] {
    if (Tessaro* t = self.get()) t->quitWihoutSave = true;
  });
}

void Tessaro::OnDestroy() {
  // The host is withdrawn only if it is still this controller's own; one installed since by
  // another controller stays in place. The same test guards the score display's `counts`.
  if (screensHost && SettingsHost::Get() == screensHost.get()) SettingsHost::Install(nullptr);
  if (GUI_Score* s = guiScore.get(); s && screensHost && s->counts == screensHost.get())
    s->counts = nullptr;
  GUIplansza::SetQuitWithoutSaveHook(nullptr);
  // KillTasks leaves out the return from the background and the bundle load, so both are stopped
  // separately. Their routines read members of this object and must not outlive it.
  KillTasks();
  taskReturnFromBackground.Stop();
  taskLoadMainAssetBundles.Stop();
}

void Tessaro::SetCameraMarkerWysoko() {
  engine::Node* mark = cameraMarkerPlanszaWysoko.get();
  if (!mark) return;
  // Starting from the stored position makes repeated calls harmless: the shift below is applied
  // once and does not add up.
  mark->SetLocalPosition(cameraMarkerPlanszaWysokoOrygPos);
  // At 1024 x 768 the aspect is 1.3333 and the shift is (1.7777 - 1.3333) * -3 = -1.33. At 2:1 it
  // is +0.67, so wider screens move the mark the other way.
  const float aspect =
      static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  // Narrower screens than 16:9 pull the board camera back so the whole row still shows.
  mark->Translate(engine::Vector3(0, 0, (kContentAspect - aspect) * -3.0f), true);
}

// --- start-up ---

void Tessaro::Start() {
  engine::Debug::Log("Start()");
  // Covers the scene while StartGame works. Each path that puts something in front of the player
  // has to take it down again.
  Screen("Black", true, Transition::Cut);
  Prefs::SetBool(Prefs::ChangingLanguage, false);
  Prefs::Save();
  StartCoroutine(StartGame());
}

engine::Routine Tessaro::StartGame() {
  engine::Debug::Log("StartGame()");
  const std::optional<std::string> lang = Prefs::GetString(Prefs::Lang);
  // Without a chosen language start-up ends at the chooser: no bundles are loaded and the location
  // stays Inicjalizacja, which also makes OnApplicationPause do nothing.
  if (!lang || lang->empty()) {
    Screen("Language", true, Transition::Cut);
    Screen("Black", false, Transition::Cut);
    co_return;
  }

  co_await LoadMainAssetBundles();

  if (LanguageController* lc = LanguageController::instance()) {
    // Run by the language controller itself, so it ends with it.
    co_await lc->StartCoroutine(lc->SwitchLanguageCor(*lang));
    if (lc->switchFailed) co_return;  // no such language: the chooser is up instead
  } else {
    engine::Debug::LogError(
        "Tessaro: no LanguageController in the scene; the language " + *lang + " is not switched",
        node());
  }

  engine::Time::SetTargetFrameRate(120);

  // The first stage is made current before the saved progress is read, so WczytajStanGry finds a
  // current stage whenever the scene has one.
  if (!etapy.empty() && etapy.front()) {
    currEtap = etapy.front();
    currEtap->Aktywuj();
  } else {
    engine::Debug::LogError("Tessaro: the scene has no stages", node());
  }
  WczytajStanGry();

  AudioManager* audio = AudioManager::instance();
  // One value serves both the music and the effects group, so the MusicMuted preference silences
  // the two together; the narrator has a preference of its own.
  float music = 0;
  if (Prefs::GetBool(Prefs::MusicMuted)) {
    engine::Debug::Log("Wylacz muzyke");
    music = -80;
  } else {
    engine::Debug::Log("wlacz muzyke");
  }
  if (audio) {
    audio->FadeGroup("Music", 0, music);
    audio->FadeGroup("SFX", 0, music);
  }
  float voice = 0;
  if (Prefs::GetBool(Prefs::VoiceOverMuted)) {
    engine::Debug::Log("Wylacz lektora");
    voice = -80;
  } else {
    engine::Debug::Log("wlacz lektora");
  }
  if (audio) audio->FadeGroup("VO", 0, voice);

  SetCameraEnabled(cameraPlansza, false);
  SetCameraEnabled(cameraMenu, true);
  if (Plansza* p = plansza.get()) p->node()->SetActive(false);
  SetActive(menu, true);
  SetActive(canvasWordSpaceMenu, true);

  wszystkieKostki.clear();
  // Start-up counts as over from here: Back can open the menu, and going to the background unloads
  // and saves. Set any earlier, those would act on a half-built game.
  gdzieJestesmy = GdzieJestesmy::MenuKostki;

  for (const char* screen : {"Score", "Logo", "Vignette", "Game"})
    Screen(screen, true, Transition::Cut);

  // The rig is first set back by 5 and then glides for 3 seconds to its resting depth. Its x and y
  // are read after the step back, so the glide changes depth alone.
  if (engine::Node* rig = touchController.get()) {
    rig->Translate(engine::Vector3(0, 0, -5), true);
    const engine::Vector3 p = rig->position();
    engine::Tween::Move(rig, engine::Vector3(p.x, p.y, kMenuRigZ), 3)
        .SetEase(engine::Ease::InOutQuad);
  }

  StartCoroutine(TestujWydajnoscFPS());

  if (TutorialController* tc = TutorialController::instance()) {
    tc->StartTutorial("TutorialTouchController");
    // The cube tutorial starts right away only for a player who has already passed the touch
    // tutorial.
    if (tc->IfPassed("TutorialTouchController")) tc->StartTutorial("TutorialKostkaMenu");
  }

  Screen("Black", false, Transition::Fade);
  if (audio) audio->Play("MuzykaBackground", 0, true, 0.4f, 1, audio->music.get());
}

// --- each frame: the Back key ---

void Tessaro::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) AndroidEscapeButton();
}

bool Tessaro::IsStandingOverlay(std::string_view screen) {
  return screen == "Logo" || screen == "Score" || screen == "Tutorial1" || screen == "Vignette" ||
         screen == "Game";
}

// One press does one thing: it closes a single open screen, or, when none qualifies, acts on the
// current location. On the board that means returning to the stage menu; in the menu it opens the
// "Menu" screen.
void Tessaro::AndroidEscapeButton() {
  GUIs* guis = GUIs::instance();
  if (guis) {
    // Walks the list from its end, so of several open screens the one listed last closes first and
    // the next press takes the one before it.
    for (auto it = guis->guis.rbegin(); it != guis->guis.rend(); ++it) {
      GUIplansza* screen = it->get();
      if (!screen) continue;
      engine::Node* n = screen->node();
      if (!n->activeInHierarchy()) continue;
      // The overlays that stay on from start-up (and the tutorial's hand) are part of
      // the game's picture, not something open: Back passes over them.
      if (IsStandingOverlay(n->name)) continue;
      // During start-up the chooser is the only way into the game (it shows no Close
      // then): closing it would leave the child in front of nothing.
      if (n->name == "Language" && gdzieJestesmy == GdzieJestesmy::Inicjalizacja) continue;
      n->SetActive(false);
      return;
    }
  }

  engine::Debug::Log("AndroidEscapeButton");
  switch (gdzieJestesmy) {
    case GdzieJestesmy::MenuKostki:
    case GdzieJestesmy::KostkaMenuOdjazd:
      Screen("Menu", true, Transition::Cut);
      break;
    // Success differs from the other board states only in hiding the score first; it then shares
    // their way back to the menu.
    case GdzieJestesmy::Sukces:
      engine::Debug::Log("tu");
      if (guis) {
        if (engine::Node* n = guis->Get("Score"))
          if (auto* score = n->GetComponent<GUI_Score>()) score->HideScore();
      }
      [[fallthrough]];
    case GdzieJestesmy::KostkaMenuNajazd:
    case GdzieJestesmy::GraNajazdNaPlansze:
    case GdzieJestesmy::Gra:
      KillTasks();
      PowrotDoMenu(nullptr);
      break;
    case GdzieJestesmy::Inicjalizacja:
      break;
  }
}

// Stops the routines that drive a word, a stage, the success sequence and the return to the menu.
// The bundle load is deliberately not among them: leaving the board must not cut it off.
void Tessaro::KillTasks() {
  taskNowyWyraz.Stop();
  taskNowyEtap.Stop();
  taskPowrotDoMenu.Stop();
  taskSukces.Stop();
}

// --- back to the stage menu ---

void Tessaro::PowrotDoMenu() { PowrotDoMenu(nullptr); }

void Tessaro::PowrotDoMenu(Etap* nowyOdblokowanyEtap) {
  Screen("Menu", false, Transition::Cut);
  // A pending automatic solve would otherwise fire after the board has been left.
  CancelInvoke("UlozSam");
  // Also stops an earlier return that is still running, so a second call restarts the sequence
  // instead of running two at once. It has to come before the new task is stored in the same
  // handle.
  KillTasks();
  ReloadLettersSprites();
  taskPowrotDoMenu =
      engine::Task(PowrotDoMenuCor(engine::Ref<Etap>(nowyOdblokowanyEtap)), true, this);
}

// Switches cameras and hides the board at once, then lets the menu camera glide back, and clears
// the word last, about 3.1 seconds after the start. The stage comes as a checked reference because
// it is used after a wait, when it may be gone.
engine::Routine Tessaro::PowrotDoMenuCor(engine::Ref<Etap> nowyOdblokowanyEtap) {
  if (GUI_Score* s = guiScore.get()) {
    s->UkryjGoldBoxy();
    s->HideScore();
  }
  if (Plansza* p = plansza.get(); p && p->nullObrotow)
    p->nullObrotow->SetLocalEulerAngles(engine::Vector3(-80, 0, 0));
  AudioManager* audio = AudioManager::instance();
  if (audio) {
    audio->Play("kostka_menu", 0, false, 1, 1);
    audio->Fade("MuzykaBackground", 1, 0.4f);
  }

  SetCameraEnabled(cameraPlansza, false);
  SetCameraEnabled(cameraMenu, true);
  SetActive(menu, true);
  SetActive(canvasWordSpaceMenu, true);
  if (Plansza* p = plansza.get()) p->node()->SetActive(false);

  if (engine::Camera* cam = cameraMenu.get()) {
    if (Gwiazdki* g = UstawGwiazdki(cam->node())) {
      // Ten times the camera's scale. UstawGwiazdki has just reset the scale, so this does not
      // grow from one return to the next.
      g->node()->SetLocalScale(g->node()->localScale() * 10.0f);
      g->Burst(20, 2);
    }
  }

  co_await engine::WaitSeconds{0.1f};

  if (engine::Node* rig = touchController.get()) {
    // With a newly unlocked stage the rig glides to that stage's x. Otherwise the target is the
    // rig itself, so x stays as it is and only the depth changes.
    engine::Node* target = rig;
    if (Etap* e = nowyOdblokowanyEtap.get(); e && e->sphereAktywny) target = e->sphereAktywny.get();
    engine::Tween::Move(rig, engine::Vector3(target->position().x, rig->position().y, kMenuRigZ), 3)
        .SetEase(engine::Ease::InOutQuad);
  }
  gdzieJestesmy = GdzieJestesmy::KostkaMenuOdjazd;

  // As long as the glide above, so the location becomes MenuKostki only when the rig has arrived.
  // KillTasks during this wait ends the routine before it clears the board.
  co_await engine::WaitSeconds{3};

  WyczyscPlansze();
  gdzieJestesmy = GdzieJestesmy::MenuKostki;
  StartCoroutine(TestujWydajnoscFPS());
  if (TutorialController* tc = TutorialController::instance())
    tc->StartTutorial("TutorialTouchController");
}

// --- background and return ---

void Tessaro::OnApplicationPause(bool pause) {
  AdsController* ads = adsController ? adsController.get() : AdsController::instance();
  // While a rewarded video is showing, pause and return are both ignored, so the bundles stay
  // loaded and the screen is not blacked out.
  if (ads && ads->isRewardedVideoShowing) return;
  if (gdzieJestesmy == GdzieJestesmy::Inicjalizacja) return;

  if (pause) {
    engine::Debug::Log("Przejscie do backgroundu");
    StartCoroutine(GoToBackrgound());
  } else {
    wracamZBackgroundu = true;
    // Hides the picture while its bundles are loaded again; ReturnFromBackrgound fades it out at
    // the end.
    Screen("Black", true, Transition::Cut);
    taskReturnFromBackground = engine::Task(ReturnFromBackrgound(), true, this);
  }
}

// The only wait comes last, so unloading, saving and starting the upload happen in one go, with no
// frame in between.
engine::Routine Tessaro::GoToBackrgound() {
  UnloadMainAssetBundles();
  ZapiszStanGry();
  UploadLog(false);
  co_await engine::NextFrame{};
}

engine::Routine Tessaro::ReturnFromBackrgound() {
  engine::Debug::Log("Powrot z backgroundu");
  // Two main loads never overlap: a load still running is waited for first. (The waits
  // read the handle through `this`: this routine ends with the controller.)
  if (taskLoadMainAssetBundles)
    co_await engine::WaitWhile{[this] { return taskLoadMainAssetBundles.Running(); }};
  taskLoadMainAssetBundles = engine::Task(LoadMainAssetBundles(), true, this);
  co_await engine::WaitWhile{[this] { return taskLoadMainAssetBundles.Running(); }};

  std::string warning;
  // Letter sprites are reloaded only when both records are loaded. Otherwise the return still
  // completes with a warning, so the black screen does not stay up.
  if (!configObrazki || !configObrazki->isLoaded) warning += "configObrazki.isLoaded = false";
  if (!configSprites || !configSprites->isLoaded) warning += ", configSprites.isLoaded = false";
  if (warning.empty())
    ReloadLettersSprites();
  else
    engine::Debug::LogWarning(warning);

  // The picture is needed only while the board shows; in the menu it is left alone.
  if (Plansza* p = plansza.get(); p && p->node()->activeInHierarchy()) LoadObraz(wyrazKey);

  Screen("Black", false, Transition::Fade);
  wracamZBackgroundu = false;
  co_await engine::NextFrame{};
}

// --- quit ---

void Tessaro::OnApplicationQuit() {
  engine::Debug::Log("OnApplicationQuit");
  // Skips the log upload as well as the save.
  if (quitWihoutSave) return;
  ZapiszStanGry();
  UploadLog(true);
}

void Tessaro::TrybDebugowania() { debugMode = true; }
