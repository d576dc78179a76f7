// Tessaro: the one game controller of the game scene. It holds the references to the
// cameras, the board, the stage menu and the effects, the stages, the word on the board
// with its fields and cubes, the score, the handles of the long routines and the game's
// location, which every other part reads before it reacts to input.
//
// One class, one source file per concern:
//   tessaro.cpp            creation, start-up, Back key, return to the menu, background, quit
//   tessaro_stages.cpp     stage entry, next word and its size, stage completion, unlocks
//   tessaro_word_turn.cpp  laying a word out on the board, the narrator, skipping a word
//   tessaro_word_check.cpp the check of the row, the success sequence, solving by itself
//   tessaro_progress.cpp   saving, loading and rewriting the progress
//   tessaro_quality.cpp    frame-rate test and quality levels
//   tessaro_assets.cpp     the main bundles, letter sprites and the word's picture
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/gdzie_jestesmy.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/task.h"
#include "platform/core/type_info.h"

namespace engine {
class AssetBundle;
class Camera;
class Light;
class Node;
class Sprite;
class Texture;
}  // namespace engine

class AdsController;
class AssetConfig;
class Etap;
class GUI_Score;
class Gwiazdki;
class Kostka;
class LangShopSettings;
class LogKWB;
class Plansza;
class Pole;
class TessaroSettingsHost;
class fpsCounter;
struct AudioSourceKWB;

class Tessaro : public engine::Component {
  ENGINE_COMPONENT(Tessaro)

 public:
  // --- static settings (data/settings.json may override the server addresses) ---
  // The field-hint tutorial follows a third wrong attempt only up to this stage number.
  static inline int tutorialPolePodowiedzDoEtapu = 5;
  // The in-house advertisement may follow an unlock only from this stage number on.
  static inline int myAddOdEtapu = 6;
  // Base addresses of the content server (bundles, voices, log upload).
  static std::string myServerAndroid;
  static std::string myServerIOS;

  // The controller of the loaded game scene, or none; cached until it is destroyed.
  static Tessaro* instance();

  // --- fields, in the order of the game's data ---
  bool debugMode = false;                // fast mode: the turn and the success skip their pauses
  engine::Ref<Kostka> kostka;            // content: the letter cube template
  engine::Ref<engine::Node> kostki;      // "kostki" under the board: this word's fields and cubes
  std::vector<engine::Ref<Pole>> pola;   // this word's fields, left to right
  engine::Ref<Pole> pole;                // content: the field template; anchors the row
  std::string wyraz;                     // the word, in the stage's letter case; may hold spaces
  std::string wyrazKey;                  // its picture's and recording's name
  engine::Ref<LangShopSettings> ln;      // the current language's settings
  std::string capitalLetters;            // the language's alphabet in capitals
  std::string smallLetters;              // and in small letters
  std::vector<engine::Ref<Etap>> etapy;  // content: every stage, element i is stage i + 1
  engine::Ref<engine::Node> touchController;            // content: the stage menu's camera rig
  engine::Ref<Plansza> plansza;                         // content: the board
  engine::Ref<engine::Node> menu;                       // content: the floating stage cubes
  engine::Ref<fpsCounter> fpscounter;                   // content
  engine::Ref<engine::Camera> cameraMenu;               // content: exactly one of menu and board
  engine::Ref<engine::Camera> cameraPlansza;            // camera is enabled at a time
  engine::Ref<engine::Camera> cameraUI;                 // content: the interface camera
  engine::Ref<engine::Node> cameraMarkerPlanszaNisko;   // content: board camera, low mark
  engine::Ref<engine::Node> cameraMarkerPlanszaWysoko;  // content: board camera, high mark
  engine::Vector3 cameraMarkerPlanszaWysokoOrygPos{};   // the high mark as the content put it
  engine::Ref<engine::Light> lampa;                     // content: the shadow-casting light
  AudioSourceKWB* audioLektor = nullptr;  // the last recording started by Lektor, or none
  engine::Ref<Etap> currEtap;             // the current stage
  // The stage just finished, whose successor unlocks once the rewarded video is over;
  // kept apart from currEtap, which a tap in the menu changes meanwhile.
  engine::Ref<Etap> ukonczonyEtap;
  float w = 1;                     // size factor of the word: cube edge, spacing unit
  float wInMenu = 1;               // content: a menu word's frame grows to this scale
  engine::Ref<Gwiazdki> gwiazdki;  // content: the star burst, moved where it shows
  bool podpowiedzDziala = false;   // a field hint is running
  int jakosc = 3;                  // graphics quality, 1 to 3
  engine::Task taskSukces;
  engine::Task taskNowyWyraz;
  engine::Task taskNowyEtap;
  engine::Task taskPowrotDoMenu;
  engine::Task taskReturnFromBackground;
  engine::Task taskLoadMainAssetBundles;
  engine::Ref<GUI_Score> guiScore;                   // content: the score display
  int score = 0;                                     // total points
  int goldBoxesScore = 0;                            // total gold boxes lit
  int ileBledow = 0;                                 // wrong complete rows in this word
  float wyrazStartTime = 0;                          // game time at which this word became playable
  std::vector<engine::Ref<Kostka>> wszystkieKostki;  // the word's letters, then distractors
  engine::Ref<engine::Node> canvasWordSpaceMenu;     // content: the menu's word panels
  engine::Ref<LogKWB> logKWB;                        // content: the debug console
  std::shared_ptr<engine::Texture> obrazTex;         // the picture of this word
  engine::AssetBundle* lektorAssetBundle = nullptr;  // the language's voice bundle
  bool quitWihoutSave = false;               // set by a screen's quit button just before quitting
  bool wracamZBackgroundu = false;           // from the return from the background to its end
  engine::Ref<AdsController> adsController;  // content: the advertising facade
  GdzieJestesmy gdzieJestesmy = GdzieJestesmy::Inicjalizacja;
  std::shared_ptr<AssetConfig> configObrazki;  // the three main bundles' records
  std::shared_ptr<AssetConfig> configSprites;
  std::shared_ptr<AssetConfig> configTextures;

  // --- creation, start-up, locations (tessaro.cpp) ---
  engine::Routine StartGame();
  void SetCameraMarkerWysoko();
  void AndroidEscapeButton();
  // A screen that stays on from start-up as part of the picture ("Logo", "Score",
  // "Vignette", "Game") or the tutorial's hand: not something Back closes.
  static bool IsStandingOverlay(std::string_view screen);
  void KillTasks();
  void PowrotDoMenu();
  void PowrotDoMenu(Etap* nowyOdblokowanyEtap);
  engine::Routine PowrotDoMenuCor(engine::Ref<Etap> nowyOdblokowanyEtap);
  engine::Routine GoToBackrgound();
  engine::Routine ReturnFromBackrgound();
  void TrybDebugowania();
  // Takes the content server's addresses from data/settings.json unless they are set.
  static void LoadStaticSettings();
  // Moves the star burst onto `at` (its position, rotation and scale) and returns it;
  // none when the scene has no star burst.
  Gwiazdki* UstawGwiazdki(engine::Node* at);
  // What the screens read from the controller (settings, counts); installed at creation.
  std::shared_ptr<TessaroSettingsHost> screensHost;

  // --- stages (tessaro_stages.cpp) ---
  engine::Routine NowyEtap(engine::Ref<Etap> etap);
  void NastepneZadanie();
  // The branch of NowyWyraz taken when the stage has no word left.
  void EtapUkonczony();
  void RewardedVideoStart();
  void RewardedVideoFinished();
  void OdblokujKolejnyEtap();
  Etap* PoprzedniEtap();
  // The stage before `etap` (stage 1 counts as its own), or `etap` itself.
  Etap* PoprzedniEtap(Etap* etap);
  void ShowMyAd();

  // --- word turn (tessaro_word_turn.cpp) ---
  void NowyWyraz();
  engine::Routine NowyWyrazCor();
  Kostka* NowaKostka(std::string litera, engine::Vector3 p, Etap* e);
  void WyczyscPlansze();
  void Lektor(std::string_view text);
  float DlugoscFrazy();
  void NextWord();
  // The layer of the cubes and fields of the word ("plansza").
  static constexpr int kLayerPlansza = 8;
  // Seconds until the game solves a word by itself, and again between later tries.
  static constexpr float kUlozSamPo = 300;
  // A letter or text in capitals or small letters, by the language's two alphabets
  // (the n-th capital pairs with the n-th small letter), plain ASCII beyond them.
  std::string NaDuze(std::string_view text) const;
  std::string NaMale(std::string_view text) const;

  // --- word check (tessaro_word_check.cpp) ---
  void Sprawdz();
  engine::Routine Sukces();
  void UlozSam();
  // Lifts a cube out of the field it lies in, behind the row, and lets it fall.
  void WyjmijZPola(Pole& p, Kostka& k);

  // --- progress (tessaro_progress.cpp) ---
  void ZapiszStanGry();
  // The same values, saved in the middle of play (a word solved, its points counted, a
  // stage unlocked) so that a game killed a moment later keeps them; it does not wait for
  // the disk and logs one line.
  void ZapiszPostep();
  void WczytajStanGry();
  void RestartGame();
  void ZaliczWszystko();
  void ReloadGame();

  // --- quality (tessaro_quality.cpp) ---
  engine::Routine TestujWydajnoscFPS();
  void UstawJakosc(int j);

  // --- game assets (tessaro_assets.cpp) ---
  engine::Routine LoadMainAssetBundles();
  void UnloadMainAssetBundles();
  void ReloadLettersSprites();
  engine::Texture* GetTexture(std::string_view name);
  engine::Sprite* GetSprite(std::string_view name);
  void LoadObraz(std::string_view key);
  void AssetBundleOnComplete(engine::AssetBundle* bundle);
  void AssetBundleOnFailed();
  // For controls bound in the content; the game itself does not call them.
  void ReloadMainAssetBundles();
  void DestroyLettersSprites();
  void DeleteAssetBundles();

  // --- life cycle ---
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;
};
