// The stage-menu cube and the word's picture: what a tap does in each game location, the
// spin, and the ground's flash, driven by real touches through the gesture system.
#include "board/kostka_menu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <glm/geometric.hpp>

#include "board/gwiazdki.h"
#include "board/obraz.h"
#include "board/plansza.h"
#include "board/tutorial_controller.h"
#include "content/audio_manager.h"
#include "game/etap.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "support/tone_file.h"
#include "support/touch_script.h"

using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// A camera at z = -10 looking at the origin, a controller that is only data (its node
// stays inactive, so it never starts the game), the star burst, the menu sound, and one
// stage with its cube at the origin.
struct MenuCubeTest : ::testing::Test {
  test::TestWorld world;
  // Initialised from world, so it must stay declared after it: members are built in the order of
  // declaration.
  std::filesystem::path resources = world.dataDir() / "resources";
  engine::Camera* cam = nullptr;
  Tessaro* tessaro = nullptr;
  Gwiazdki* gwiazdki = nullptr;
  Etap* etap = nullptr;
  KostkaMenu* cube = nullptr;

  void SetUp() override {
    RegisterGameTypes();
    engine::Screen::Reset();
    for (const char* clip : {"kostka_menu.wav"}) {
      std::string error;
      // The tone has to be on disk, and the resource root set to its folder, before the
      // AudioManager below loads its clips; the tests then count how often this clip was played.
      ASSERT_TRUE(test::WriteTone(resources / clip, {.seconds = 0.3}, &error)) << error;
    }
    engine::Resources::SetRoot(resources);
    world.NewScene("game");

    Node* c = Node::Create("CameraMenu");
    c->tag = "MainCamera";
    c->SetPosition({0, 0, -10});
    cam = c->AddComponent<engine::Camera>();

    Node* audio = Node::Create("AudioManager");
    audio->AddComponent<AudioManager>()->LoadClips("");

    Node* stars = Node::Create("Gwiazdki");
    auto* ps = stars->AddComponent<engine::ParticleSystem>();
    // Room and lifetime are generous on purpose: with stars living 5 seconds, all those of a
    // one-second burst are still alive when a test counts them.
    ps->main.maxParticles = 10000;
    ps->main.startLifetime = 5;
    gwiazdki = stars->AddComponent<Gwiazdki>();

    Node* t = Node::Create("Tessaro");
    // Switched off before the component is added, so there is no moment when the controller sits
    // on an active node.
    t->SetActive(false);
    tessaro = t->AddComponent<Tessaro>();
    tessaro->gwiazdki = gwiazdki;
    tessaro->gdzieJestesmy = GdzieJestesmy::MenuKostki;

    Node* stage = Node::Create("Etap01");
    etap = stage->AddComponent<Etap>();
    Node* k = Node::Create("KostkaMenu01", stage);
    // A scale other than 1 lets a test see that the burst copies the cube's size.
    k->SetLocalScale({2, 2, 2});
    k->AddComponent<engine::BoxCollider>();
    k->AddComponent<engine::TapGesture>();
    cube = k->AddComponent<KostkaMenu>();
    // No spin by default, so the cube's rotation stays put while a test compares it; the spin test
    // sets its own speed.
    cube->speed = 0;
    cube->etap = etap;
    etap->kostkaMenu = cube;
    world.RunFrames(2);  // every Start has run
  }

  // The resource root is shared by the whole process. Loaded clips are dropped and the root
  // cleared so that the next test does not get sounds from this one's folder.
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
  }

  Vector2 ScreenOf(const Vector3& p) const { return Vector2(cam->WorldToScreenPoint(p)); }
  // Stars per second: 100 while a burst runs, 0 otherwise.
  float Emission() const { return gwiazdki->ps->emission.rateOverTime.constant(); }
};

// Opening needs both conditions. The table tries each other location with an unlocked stage, so a
// refusal there can only come from the location, and tries the locked stage in the menu, where
// only the lock can refuse.
TEST_F(MenuCubeTest, ATapOpensTheStageOnlyInTheMenuAndOnlyWhenUnlocked) {
  struct Case {
    const char* name;
    GdzieJestesmy where;
    bool aktywny;
    bool opens;
  };
  const Case cases[] = {
      {"menu, unlocked", GdzieJestesmy::MenuKostki, true, true},
      {"menu, locked", GdzieJestesmy::MenuKostki, false, false},
      {"starting up", GdzieJestesmy::Inicjalizacja, true, false},
      {"driving into a stage", GdzieJestesmy::KostkaMenuNajazd, true, false},
      {"laying out a word", GdzieJestesmy::GraNajazdNaPlansze, true, false},
      {"play", GdzieJestesmy::Gra, true, false},
      {"success", GdzieJestesmy::Sukces, true, false},
      {"driving out", GdzieJestesmy::KostkaMenuOdjazd, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wipes what the previous case left: an empty task handle, a silent clip list, and the stars
    // parked at 50, 50, 50, so a burst that did not happen shows as a node that did not move.
    tessaro->taskNowyEtap = engine::Task();
    tessaro->gdzieJestesmy = c.where;
    etap->aktywny = c.aktywny;
    gwiazdki->node()->SetPosition({50, 50, 50});
    world.playedClips().Clear();

    test::TouchScript touch(world);
    touch.Tap(ScreenOf({0, 0, 0}));
    // The stage's routine only starts in the next frame; its handle runs from the tap on.
    EXPECT_EQ(static_cast<bool>(tessaro->taskNowyEtap), c.opens);
    EXPECT_EQ(tessaro->taskNowyEtap.Running(), c.opens);
    EXPECT_EQ(Emission(), c.opens ? 100.f : 0.f);
    EXPECT_EQ(gwiazdki->node()->position(), c.opens ? Vector3(0, 0, 0) : Vector3(50, 50, 50));
    world.RunFrames(1);
    // The menu sound answers every tap, also on a locked cube or outside the menu.
    EXPECT_EQ(world.playedClips().Count("kostka_menu"), 1);
    // The burst lasts one second; waiting 1.1 brings the emission back to 0, which the next case
    // relies on when it expects no burst.
    world.RunFor(1.1);  // the burst is over
  }
}

TEST_F(MenuCubeTest, TheBurstAtTheCubeCopiesItsPlaceAndLastsOneSecond) {
  // A turned cube, so that copying the rotation can be told from leaving it alone.
  cube->node()->SetLocalRotation(engine::math::Euler(0, 30, 0));
  etap->aktywny = true;
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  const Node* g = gwiazdki->node();
  EXPECT_LT(glm::distance(g->position(), cube->node()->position()), 1e-4f);
  EXPECT_LT(engine::math::Angle(g->rotation(), cube->node()->rotation()), 0.01f);
  EXPECT_EQ(g->localScale(), Vector3(2, 2, 2));
  // Measured on both sides of the one-second end: still emitting after 0.9 s, stopped after 1.1 s.
  world.RunFor(0.9);
  EXPECT_EQ(Emission(), 100.f);
  world.RunFor(0.2);
  EXPECT_EQ(Emission(), 0.f);
  // 100 stars a second for one second.
  EXPECT_NEAR(gwiazdki->ps->particleCount(), 100, 3);
}

// The cube is a child of Etap01, but its field is made to point at Etap02 after Start has run. By
// the end of the tap the field names the parent's stage again, so the parent wins over the stored
// link.
TEST_F(MenuCubeTest, TheStageComesFromTheCubesParentWhenItCarriesOne) {
  Node* other = Node::Create("Etap02");
  Etap* second = other->AddComponent<Etap>();
  second->aktywny = true;
  cube->etap = second;  // content pointing elsewhere
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(tessaro->taskNowyEtap.Running());
  EXPECT_EQ(cube->etap.get(), etap);
}

TEST_F(MenuCubeTest, ACubeWhoseParentIsNoStageKeepsItsOwnStage) {
  Node* menu = Node::Create("Menu");
  // The new parent carries no Etap, so there is nothing to replace the stored stage with. It
  // stands at the origin like the old one, so the tap still hits the cube.
  cube->node()->SetParent(menu);
  etap->aktywny = true;
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(tessaro->taskNowyEtap.Running());
  EXPECT_EQ(cube->etap.get(), etap);
}

TEST_F(MenuCubeTest, ATapOnAnInterfaceElementOverTheCubeOpensNothing) {
  etap->aktywny = true;
  Node* canvas = Node::Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  Node* button = Node::Create("Button", canvas);
  // 400 by 400 in the middle of the canvas covers the screen centre, where the cube at the origin
  // is seen.
  button->AddComponent<engine::RectTransform>()->sizeDelta = {400, 400};
  button->AddComponent<engine::Image>();
  Node::Create("EventSystem")->AddComponent<engine::EventSystem>();
  world.RunFrames(1);

  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  world.RunFrames(1);
  EXPECT_FALSE(tessaro->taskNowyEtap);
  EXPECT_EQ(world.playedClips().Count("kostka_menu"), 0);

  // A tap that reaches the cube while the pointer lies on the element: the log line only.
  touch.input().MouseMove(ScreenOf({0, 0, 0}));
  world.RunFrames(1);
  ASSERT_TRUE(KostkaMenu::IsPointerOverUIObject());
  // Calls the handler directly, past the gesture system that held back the touch above, so the
  // cube's own check of the pointer is what stops it.
  cube->OnTapHandler({});
  world.RunFrames(1);
  EXPECT_TRUE(world.HasLog("Kliknelismy na element UI. Wiec ignorujemy dotyk KostkiMenu."));
  EXPECT_FALSE(tessaro->taskNowyEtap);
  EXPECT_EQ(world.playedClips().Count("kostka_menu"), 0);
}

TEST_F(MenuCubeTest, TheFirstOpeningMarksTheMenuTutorialPassedEvenWhenItWasNotRunning) {
  Node* tutorials = Node::Create("Tutorials");
  // Kept inactive until the list is filled, so the controller starts with both tutorials in place.
  // The order counts: the menu tutorial is entry 1.
  tutorials->SetActive(false);
  auto* tc = tutorials->AddComponent<TutorialController>();
  Tutorial* swipe = Node::Create("TutorialTouchController", tutorials)->AddComponent<Tutorial>();
  Tutorial* menu = Node::Create("TutorialKostkaMenu", tutorials)->AddComponent<Tutorial>();
  tc->tutorials = {swipe, menu};
  tutorials->SetActive(true);
  world.RunFrames(1);
  ASSERT_FALSE(menu->node()->activeSelf());  // not started
  ASSERT_FALSE(menu->passed);

  etap->aktywny = false;
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_FALSE(menu->passed);  // a locked cube teaches nothing

  etap->aktywny = true;
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(menu->passed);
  // Only the menu's entry is marked; the swipe tutorial before it in the list is left to be
  // taught.
  EXPECT_FALSE(swipe->passed);
}

// 30 degrees a second over 50 frames is 0.6 degrees a frame and 30 in all. The cube first gets a
// quarter turn about y so that its own diagonal (1, 1, 0) differs from the world's; multiplying
// the turn on the right of start means the cube's own axes, and a spin about the world's diagonal
// would fail.
TEST_F(MenuCubeTest, TheCubeSpinsAboutItsOwnDiagonalAtItsSpeed) {
  cube->speed = 30;
  cube->node()->SetLocalRotation(engine::math::Euler(0, 90, 0));
  const engine::Quaternion start = cube->node()->localRotation();
  world.RunFor(1);  // 50 frames of 0.02 s
  const engine::Quaternion expected =
      start * engine::math::AngleAxis(30, glm::normalize(Vector3(1, 1, 0)));
  EXPECT_LT(engine::math::Angle(cube->node()->localRotation(), expected), 0.05f);
}

TEST_F(MenuCubeTest, ACubeOnAnInactiveNodeHearsNoTaps) {
  etap->aktywny = true;
  cube->node()->SetActive(false);
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  world.RunFrames(1);
  EXPECT_FALSE(tessaro->taskNowyEtap);
  // Switching the node back on is enough for taps to be heard again; the same tap at the same
  // place now opens the stage.
  cube->node()->SetActive(true);
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_TRUE(tessaro->taskNowyEtap.Running());
}

// The picture on the board over a ground whose colour is (200, 100, 50).
struct PictureTest : MenuCubeTest {
  std::shared_ptr<engine::Material> ground;
  Obraz* obraz = nullptr;

  void SetUp() override {
    MenuCubeTest::SetUp();
    // The cube sits at the origin, as the picture does, and would get in the way of the taps meant
    // for the picture.
    cube->node()->SetActive(false);
    Node* board = Node::Create("Board");
    Plansza* plansza = board->AddComponent<Plansza>();
    Node* ziemia = Node::Create("Ziemia", board);
    auto* mr = ziemia->AddComponent<engine::MeshRenderer>();
    auto m = std::make_shared<engine::Material>("Ziemia");
    // Written as n / 255 so that converting back to bytes gives exactly 200, 100 and 50 for the
    // comparisons.
    m->SetColor("_Kolor", {200 / 255.f, 100 / 255.f, 50 / 255.f, 1});
    mr->SetSharedMaterial(m);
    plansza->ziemia = ziemia;
    tessaro->plansza = plansza;
    tessaro->wyraz = "KOT";
    tessaro->wyrazKey = "Kot";
    // Read after the shared material is set, so this is the material the renderer hands out for
    // it, the one whose colour the flash changes.
    ground = mr->material();

    Node* picture = Node::Create("Obraz", board);
    // Inactive before Obraz is added: activation is what starts a flash, and each test chooses
    // that moment.
    picture->SetActive(false);
    picture->AddComponent<engine::BoxCollider>();
    picture->AddComponent<engine::TapGesture>();
    obraz = picture->AddComponent<Obraz>();
  }
  Obraz::Color32 Kolor() const { return Obraz::Color32::From(ground->GetColor("_Kolor")); }
};

TEST_F(PictureTest, ShowingThePictureFlashesTheGroundGreyAndFadesBackInAboutHalfASecond) {
  obraz->node()->SetActive(true);
  // The ground's own colour is remembered in c before the grey is put on; the fade has that colour
  // as its goal.
  EXPECT_EQ(obraz->c, (Obraz::Color32{200, 100, 50, 255}));
  EXPECT_EQ(Kolor(), (Obraz::Color32{90, 90, 90, 255}));
  world.RunFor(0.3);
  // Half way, the channels move in opposite directions: red climbs from 90 towards 200 while blue
  // falls from 90 towards 50. After 0.62 s in all, the colour is back exactly.
  const Obraz::Color32 half = Kolor();
  EXPECT_GT(half.r, 90);
  EXPECT_LT(half.r, 200);
  EXPECT_LT(half.b, 90);
  world.RunFor(0.32);
  EXPECT_EQ(Kolor(), (Obraz::Color32{200, 100, 50, 255}));
}

TEST_F(PictureTest, TwoQuickTapsFlashTwiceEachFromGrey) {
  obraz->node()->SetActive(true);
  // Lets the flash caused by showing the picture end, so the first tap starts from the ground's
  // own colour.
  world.RunFor(1);
  test::TouchScript touch(world);
  touch.Tap(ScreenOf({0, 0, 0}));
  // Grey, give or take the one frame of fading since the tap.
  EXPECT_LT(Kolor().r, 100);
  EXPECT_TRUE(world.HasLog("obraz: KOT"));
  world.RunFor(0.3);
  // This tap comes in the middle of a fade. The ground must still end at 200, 100, 50, so the
  // half-faded colour of this moment must not be taken for its own.
  touch.Tap(ScreenOf({0, 0, 0}));
  EXPECT_LT(Kolor().r, 100);
  // The second flash takes its full time: the first one's end does not cut it short.
  world.RunFor(0.4);
  // 0.7 s after the first tap, when its fade would be over, but only 0.4 s after the second. A
  // first fade left running would already have put the full colour back.
  EXPECT_NE(Kolor(), (Obraz::Color32{200, 100, 50, 255}));
  world.RunFor(0.25);
  EXPECT_EQ(Kolor(), (Obraz::Color32{200, 100, 50, 255}));
  // One line for each tap; showing the picture logs none.
  EXPECT_EQ(world.CountLogs("obraz: KOT"), 2);
}

TEST_F(PictureTest, AStagesOwnGroundIsFlashedBackToItsOwnColour) {
  obraz->node()->SetActive(true);
  world.RunFor(1);
  // Opening another stage puts its ground material in, of another colour.
  auto other = std::make_shared<engine::Material>("Ziemia");
  other->SetColor("_Kolor", {40 / 255.f, 160 / 255.f, 220 / 255.f, 1});
  auto* mr = tessaro->plansza->ziemia->GetComponent<engine::MeshRenderer>();
  mr->SetMaterial(other);
  // The picture is already active, so it has to be switched off first for the activation to count
  // and start a new flash.
  obraz->node()->SetActive(false);
  obraz->node()->SetActive(true);
  world.RunFor(1);
  // The colour remembered from the earlier flash, 200, 100, 50, must not come back on the new
  // ground. The material that was handed in is checked too, as it must also end with its own
  // colour.
  EXPECT_EQ(Obraz::Color32::From(mr->material()->GetColor("_Kolor")),
            (Obraz::Color32{40, 160, 220, 255}));
  EXPECT_EQ(Obraz::Color32::From(other->GetColor("_Kolor")), (Obraz::Color32{40, 160, 220, 255}));
}

}  // namespace
