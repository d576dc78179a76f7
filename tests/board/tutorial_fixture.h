// A small world for the tutorials: the screen manager with the overlay "Tutorial1" and a
// menu screen that holds tutorials back, the controller (never woken, its fields set by
// the tests) with the menu rig and camera, one stage marker, the board camera, and the
// tutorial registry with the four tutorials as its children.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/gui_tutorial1.h"
#include "board/kostka.h"
#include "board/pole.h"
#include "board/tutorial.h"
#include "board/tutorial_controller.h"
#include "board/tutorial_kostka_menu.h"
#include "board/tutorial_kostka_na_planszy.h"
#include "board/tutorial_pole_podpowiedz.h"
#include "board/tutorial_touch_controller.h"
#include "game/etap.h"
#include "game/gdzie_jestesmy.h"
#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/node.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "screens/gui_plansza.h"
#include "screens/guis.h"
#include "support/test_world.h"

// Builds the scene that the tutorial tests run in and offers short readings of its state. A test
// calls Build once, which makes the screens, then the game objects, then the registry with its
// tutorials; board tests add a word with LayOutWord afterwards. Parents are kept inactive while
// their children are put together, so components wake only when their references are set. Tests
// then drive the registry or change the game's fields, let the world run, and read the result
// through On, OverlayShown, Emission and Hand. Stored preferences are shared by all tests, so they
// are wiped before and after each one.
class TutorialFixture : public ::testing::Test {
 protected:
  // BuildTutorials picks these by index, so the order matters. Each name is at once the node's
  // name, the name the registry is asked for and the key of the passed state in Prefs.
  static constexpr const char* kNames[] = {"TutorialTouchController", "TutorialKostkaMenu",
                                           "TutorialKostkaNaPlanszy", "TutorialPolePodpowiedz"};

  TutorialFixture() {
    engine::Screen::Reset();
    Prefs::DeleteAll();
    world.NewScene();
  }
  ~TutorialFixture() override { Prefs::DeleteAll(); }

  // `passedBefore` are stored as passed before the registry wakes up.
  void Build(const std::vector<std::string>& passedBefore = {}) {
    for (const std::string& n : passedBefore) Prefs::SetBool(n, true);
    // The screens come first because Add puts menuScreen into each tutorial's notAllowedGUIs;
    // built later, it would still be null there.
    BuildScreens();
    BuildController();
    BuildTutorials();
  }

  void BuildScreens() {
    engine::Node* canvasNode = engine::Node::Create("Canvas");
    canvasNode->AddComponent<engine::RectTransform>();
    canvas = canvasNode->AddComponent<engine::Canvas>();
    engine::Node* guisNode = engine::Node::Create("GUIs", canvasNode);
    // Held inactive until the overlay has its hand, canvas and sparkles and both screens are in
    // place; the SetActive(true) at the end wakes them together.
    guisNode->SetActive(false);
    guisNode->AddComponent<engine::RectTransform>();
    engine::Node* overlayNode = engine::Node::Create("Tutorial1", guisNode);
    auto* overlayRect = overlayNode->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a zero sizeDelta stretch the overlay over its whole parent.
    overlayRect->anchorMin = {0, 0};
    overlayRect->anchorMax = {1, 1};
    overlayRect->sizeDelta = {0, 0};
    overlay = overlayNode->AddComponent<GUI_Tutorial1>();
    overlayNode->AddComponent<engine::Animator>();
    engine::Node* hand = engine::Node::Create("Hand", overlayNode);
    hand->AddComponent<engine::RectTransform>();
    overlay->hand = hand;
    overlay->canvas = canvas;
    engine::Node* sparkles = engine::Node::Create("Gwiazdki", hand);
    overlay->gwiazdki = sparkles->AddComponent<engine::ParticleSystem>();
    engine::Node* menuNode = engine::Node::Create("Menu", guisNode);
    menuScreen = menuNode->AddComponent<GUIplansza>();
    guis = guisNode->AddComponent<GUIs>();
    guisNode->SetActive(true);
  }

  void BuildController() {
    engine::Node* n = engine::Node::Create("Tessaro");
    n->SetActive(false);  // its own start-up stays out of these tests
    game = n->AddComponent<Tessaro>();

    rig = engine::Node::Create("TouchController");
    rigBody = rig->AddComponent<engine::Rigidbody>();
    rigBody->useGravity = false;
    rig->SetPosition({0, 3, -8.3f});
    engine::Node* cam = engine::Node::Create("CameraMenu", rig);
    cameraMenu = cam->AddComponent<engine::Camera>();
    game->touchController = rig;
    game->cameraMenu = cameraMenu;

    engine::Node* boardCam = engine::Node::Create("CameraPlansza");
    // The camera stands 8 up and 6 back, tilted 55 degrees down. Its axis meets the board at z =
    // -6 + 8 / tan 55, about -0.4, close to the row of fields that LayOutWord puts at z = 0.
    boardCam->SetPosition({0, 8, -6});
    boardCam->SetEulerAngles({55, 0, 0});
    game->cameraPlansza = boardCam->AddComponent<engine::Camera>();

    engine::Node* stageNode = engine::Node::Create("Etap01");
    stage = stageNode->AddComponent<Etap>();
    stage->etap = 1;
    marker = engine::Node::Create("SphereAktywny");
    marker->SetPosition({0, 3, 0});
    stage->sphereAktywny = marker;
    game->etapy = {stage};
    game->currEtap = stage;
    // The starting state is the stage menu. Tests of the board hands set Gra themselves, before or
    // after starting a tutorial.
    game->gdzieJestesmy = GdzieJestesmy::MenuKostki;
  }

  void BuildTutorials() {
    engine::Node* root = engine::Node::Create("Tutorials");
    // The registry must not wake before its list is filled and each tutorial has its
    // notAllowedGUIs.
    root->SetActive(false);
    registry = root->AddComponent<TutorialController>();
    touch = Add<TutorialTouchController>(root, kNames[0]);
    kostkaMenu = Add<TutorialKostkaMenu>(root, kNames[1]);
    drag = Add<TutorialKostkaNaPlanszy>(root, kNames[2]);
    hint = Add<TutorialPolePodpowiedz>(root, kNames[3]);
    root->SetActive(true);
  }

  // Makes one tutorial as a child of the root and enters it in the registry. registry and
  // menuScreen must already be set. The list is filled in the order of the calls.
  template <typename T>
  T* Add(engine::Node* root, const char* name) {
    T* t = engine::Node::Create(name, root)->AddComponent<T>();
    t->notAllowedGUIs = {menuScreen};
    registry->tutorials.emplace_back(t);
    return t;
  }

  // A word on the board: `letters` fields in a row at z = 0 with their cubes under
  // "kostki" (one per letter, lying beside the row); fields listed in `filled` hold theirs.
  void LayOutWord(const std::string& letters, const std::vector<int>& filled = {}) {
    engine::Node* kostki = engine::Node::Create("kostki");
    game->kostki = kostki;
    // Fields of an earlier word are dropped from the list, so pola[i] matches letter i of the new
    // word.
    game->pola.clear();
    for (std::size_t i = 0; i < letters.size(); ++i) {
      // For "KOT" the fields stand at x = -1.5, -0.5 and 0.5.
      const float x = static_cast<float>(i) - 1.5f;
      engine::Node* f = engine::Node::Create("Pole", kostki);
      f->SetPosition({x, 0, 0});
      Pole* p = f->AddComponent<Pole>();
      // One char makes one field, so `letters` must hold single-byte characters only.
      p->litera = std::string(1, letters[i]);
      game->pola.emplace_back(p);
      engine::Node* c = engine::Node::Create("Kostka", kostki);
      // Same x as its field but two units away in z, so a hand going from cube to field has a
      // distance to cover.
      c->SetPosition({x, 0.5f, -2});
      Kostka* k = c->AddComponent<Kostka>();
      k->litera = p->litera;
      for (int j : filled) {
        // Only the field's side of the link is set: the cube stays beside the row and its own pole
        // is left alone. That is enough for the hands, which look for the first field without a
        // cube.
        if (j == static_cast<int>(i)) p->kostka = k;
      }
    }
  }

  // Reads the node's own switch, whatever the state of its parents.
  bool On(const Tutorial* t) const { return t->node()->activeSelf(); }
  bool OverlayShown() const { return overlay->node()->activeSelf(); }
  // The upper value of the rate. The board tests read 20 as the steady sparkle and 200 or more as
  // the burst of a tap.
  float Emission() const { return overlay->gwiazdki->emission.rateOverTime.max; }
  engine::Vector2 Hand() const { return overlay->HandPosition(); }
  // Projects a world position on the board through the board camera into canvas coordinates, the
  // same space as Hand(), so the two can be compared directly.
  engine::Vector2 OnBoard(const engine::Vector3& p) const {
    return overlay->CanvasPosition(game->cameraPlansza.get(), p);
  }

  test::TestWorld world;
  // These pointers only refer to objects in the scene and stay null until Build has run, so a test
  // must call Build before using any of them.
  engine::Canvas* canvas = nullptr;
  GUIs* guis = nullptr;
  GUI_Tutorial1* overlay = nullptr;
  GUIplansza* menuScreen = nullptr;
  Tessaro* game = nullptr;
  engine::Node* rig = nullptr;
  engine::Rigidbody* rigBody = nullptr;
  engine::Camera* cameraMenu = nullptr;
  Etap* stage = nullptr;
  engine::Node* marker = nullptr;
  TutorialController* registry = nullptr;
  TutorialTouchController* touch = nullptr;
  TutorialKostkaMenu* kostkaMenu = nullptr;
  TutorialKostkaNaPlanszy* drag = nullptr;
  TutorialPolePodpowiedz* hint = nullptr;
};
