// The scene effects: star bursts and their ends, the hue cycle, catching a firefly and the
// mark it leaves, the distance switch and the collider switch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board/camera_rotator_kwb.h"
#include "board/distance_hider.h"
#include "board/fire_filies.h"
#include "board/fire_fly_dead.h"
#include "board/gui_game.h"
#include "board/gwiazdki.h"
#include "board/hue_rotator.h"
#include "board/trigger.h"
#include "content/audio_manager.h"
#include "game/prefs.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "support/tone_file.h"
#include "support/touch_script.h"

using engine::Color;
using engine::Node;
using engine::Vector2;
using engine::Vector3;

namespace {

// Runs the board's effect components in small scenes built by hand and checks them by moving the
// world's clock forward. The shared fixture registers the game types, resets the screen and opens
// a new scene; the burst and firefly fixtures call that set-up first and then add their own nodes.
// A test then places particles, moves nodes or touches the screen, lets frames or seconds pass,
// and reads back fields, logs, clips and events. The pure arithmetic is checked directly with
// numbers. Colours are compared channel by channel within a tolerance, because float hue
// arithmetic rarely lands on exact values.
void ExpectColor(const Color& a, const Color& b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.r, b.r, tolerance);
  EXPECT_NEAR(a.g, b.g, tolerance);
  EXPECT_NEAR(a.b, b.b, tolerance);
  EXPECT_NEAR(a.a, b.a, tolerance);
}

struct EffectsTest : ::testing::Test {
  test::TestWorld world;
  void SetUp() override {
    RegisterGameTypes();
    engine::Screen::Reset();
    // Node::Create is handed no scene, so the new one is opened before any derived fixture or test
    // makes a node.
    world.NewScene("game");
  }
};

// --- star burst ---

struct BurstTest : EffectsTest {
  Gwiazdki* g = nullptr;
  engine::ParticleSystem* ps = nullptr;
  void SetUp() override {
    EffectsTest::SetUp();
    Node* n = Node::Create("Gwiazdki");
    ps = n->AddComponent<engine::ParticleSystem>();
    // Far above the largest burst in the tests, so the cap never cuts a count short.
    ps->main.maxParticles = 10000;
    ps->main.startLifetime = 10;     // none dies while counted
    ps->emission.rateOverTime = 30;  // the content's rate, taken away at start
    g = n->AddComponent<Gwiazdki>();
    // This frame lets the component start. That is when it takes the emission rate down to zero,
    // so the tests begin from silence.
    world.RunFrames(1);
  }
  float Emission() const { return ps->emission.rateOverTime.constant(); }
};

TEST_F(BurstTest, StartsSilent) {
  // Nobody assigned this field in the set-up: the component finds the particle system on its own
  // node.
  EXPECT_EQ(g->ps.get(), ps);
  EXPECT_EQ(Emission(), 0);
}

TEST_F(BurstTest, ABurstEmitsItsRateForItsSeconds) {
  struct Case {
    const char* name;
    float rate, seconds;
  };
  // Rate times seconds gives the expected particles: 100, 40 and 25.
  const Case cases[] = {{"the stage cube's", 100, 1}, {"the return's", 20, 2}, {"short", 50, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Particles live 10 seconds, so those of the previous case would still be counted without
    // this.
    ps->Clear();
    g->Burst(c.rate, c.seconds);
    EXPECT_EQ(Emission(), c.rate);
    // Looks 0.05 s before the end and, after the next run, 0.05 s past it. For the one-second
    // burst that is 0.95 s, still at rate 100, and 1.05 s, at rate 0.
    world.RunFor(c.seconds - 0.05);
    EXPECT_EQ(Emission(), c.rate);
    world.RunFor(0.1);
    EXPECT_EQ(Emission(), 0);
    // Emission goes by frames, so the count may miss the product by a few: 97 to 103 passes for
    // the first case.
    EXPECT_NEAR(ps->particleCount(), c.rate * c.seconds, 3);
  }
}

// Starting a second burst doesn't cancel the end scheduled by the first. The bursts start at 0 and
// 0.5 s; at 0.9 s the rate is the second one's 50, and at 1.1 s it is 0, although the second burst
// alone would have lasted until 3.5 s. The closing three seconds run past that moment too, to show
// that nothing starts again.
TEST_F(BurstTest, TheFirstScheduledEndAlsoEndsALaterLongerBurst) {
  g->Burst(100, 1);
  world.RunFor(0.5);
  g->Burst(50, 3);
  world.RunFor(0.4);
  EXPECT_EQ(Emission(), 50);
  world.RunFor(0.2);  // 1.1 s after the first burst
  EXPECT_EQ(Emission(), 0);
  world.RunFor(3);
  EXPECT_EQ(Emission(), 0);
}

// --- hue cycle ---

TEST(HueRotatorMaths, TheHuePingPongsBetweenZeroAndOne) {
  struct Case {
    float t, hue;
  };
  // A triangle wave with a period of 2: 1.5 is on the way down, so 2 - 1.5 = 0.5, and 2.75 is 0.75
  // into the next rise.
  const Case cases[] = {{0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {2.75f, 0.75f}};
  for (const Case& c : cases) EXPECT_NEAR(HueRotator::Hue(c.t), c.hue, 1e-5f) << c.t;
}

TEST(HueRotatorMaths, FullySaturatedHuesGoRoundTheWheel) {
  struct Case {
    const char* name;
    float h;
    Color rgb;
  };
  // The six pure colours lie one sixth apart. Orange, half a sixth from red, checks the blend
  // between them: green is halfway up. Hue 1 has to give red like hue 0, because the ping-pong
  // really reaches 1.
  const Case cases[] = {
      {"red", 0, {1, 0, 0}},         {"yellow", 1 / 6.f, {1, 1, 0}},
      {"green", 1 / 3.f, {0, 1, 0}}, {"cyan", 0.5f, {0, 1, 1}},
      {"blue", 2 / 3.f, {0, 0, 1}},  {"magenta", 5 / 6.f, {1, 0, 1}},
      {"red again", 1, {1, 0, 0}},   {"orange", 1 / 12.f, {1, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectColor(HueRotator::HSVToRGB(c.h, 1, 1), c.rgb);
  }
}

TEST_F(EffectsTest, TheHueRotatorColoursOnlyItsMaterialAndFollowsTheClock) {
  Node* n = Node::Create("Kostka");
  auto* mr = n->AddComponent<engine::MeshRenderer>();
  auto first = std::make_shared<engine::Material>("Standard");
  first->SetColor("_Color", {0.2f, 0.3f, 0.4f});
  auto second = std::make_shared<engine::Material>("Standard");
  mr->SetSharedMaterials({first, second});
  auto* hue = n->AddComponent<HueRotator>();
  // An index into the renderer's materials, so the second one is coloured and the first must keep
  // its own colour.
  hue->ktoryMaterial = 1;
  hue->speed = 0.5f;
  world.RunFrames(1);
  // The delay isn't a fixed number, only bounded, so the test checks its range here and reads the
  // actual value back below.
  EXPECT_GE(hue->delay, 0);
  EXPECT_LE(hue->delay, 0.2f);
  for (double seconds : {0.3, 1.0, 1.7}) {
    world.RunFor(seconds);
    // The same sum the component has to make: clock times speed plus delay. The 0.5 repeats the
    // speed set above, so change both together. At 1 s with a delay of 0.1 the hue would be 0.6.
    const float h = HueRotator::Hue(engine::Time::time() * 0.5f + hue->delay);
    ExpectColor(mr->materials()[1]->GetColor("_Color"), HueRotator::HSVToRGB(h, 1, 1));
  }
  ExpectColor(mr->materials()[0]->GetColor("_Color"), {0.2f, 0.3f, 0.4f});
  // The shared materials stay as the content made them.
  ExpectColor(second->GetColor("_Color"), Color::White());
}

// --- fireflies ---

// The board camera at z = -10 looking at the origin; fireflies placed by hand (nothing is
// emitted); the game overlay on a 1280 x 720 canvas with its mark template; the squash
// sounds; a controller that is only data.
struct FireFlyTest : EffectsTest {
  // Can be built from the world here because world belongs to the base class, which is constructed
  // first.
  std::filesystem::path resources = world.dataDir() / "resources";
  engine::Camera* cam = nullptr;
  engine::ParticleSystem* ps = nullptr;
  FireFilies* fireFlies = nullptr;
  GUI_Game* gui = nullptr;
  Node* wzor = nullptr;
  Tessaro* tessaro = nullptr;

  void SetUp() override {
    EffectsTest::SetUp();
    // Two squash sounds, because a catch may play either one. Both files must be written before
    // LoadClips runs below.
    for (const char* clip : {"zgniatanie-robala1.wav", "zgniatanie-robala2.wav"}) {
      std::string error;
      ASSERT_TRUE(test::WriteTone(resources / clip, {.seconds = 0.2}, &error)) << error;
    }
    engine::Resources::SetRoot(resources);
    Node::Create("AudioManager")->AddComponent<AudioManager>()->LoadClips("");
    // The language that the catch event is expected to report.
    Prefs::SetString(Prefs::Lang, "PL");

    Node* c = Node::Create("CameraPlansza");
    c->SetPosition({0, 0, -10});
    cam = c->AddComponent<engine::Camera>();

    Node* t = Node::Create("Tessaro");
    // Switched off before the controller is added, so that it serves only as a holder of the
    // score.
    t->SetActive(false);
    tessaro = t->AddComponent<Tessaro>();
    // Not zero, so that a point added (8) can be told from a score that was reset.
    tessaro->score = 7;

    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    Node* game = Node::Create("Game", canvas);
    auto* rt = game->AddComponent<engine::RectTransform>();
    // Anchors from corner to corner with no extra size stretch the overlay over the whole canvas,
    // which puts its middle at the middle of the screen.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    gui = game->AddComponent<GUI_Game>();
    wzor = Node::Create("FireFlyDead", game);
    // The template stays hidden; marks are made from it and switched on, and the tests check both.
    wzor->SetActive(false);
    wzor->AddComponent<engine::RectTransform>();
    auto* image = wzor->AddComponent<engine::Image>();
    image->raycastTarget = false;
    wzor->AddComponent<FireFlyDead>()->image = image;
    gui->fireFlyDeadWzor = wzor;
    gui->canvas = canvas;
    gui->kamera = cam;

    Node* f = Node::Create("FireFlies");
    ps = f->AddComponent<engine::ParticleSystem>();
    ps->emission.enabled = false;  // only the fireflies the test places
    ps->main.maxParticles = 8;
    // In world space a particle's position is the same point that ScreenOf projects. In local
    // space the two would agree only while the node sits at the origin.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    fireFlies = f->AddComponent<FireFilies>();
    fireFlies->fireFlies = ps;
    fireFlies->kamera = cam;
    fireFlies->guiGame = gui;
    world.RunFrames(1);
    // Drops the lines written during set-up, so that the tests see only their own.
    world.ClearLogs();
  }

  // The resource root is static and would outlive this fixture, so the loaded assets and the root
  // are cleared for the next test.
  void TearDown() override {
    engine::Resources::UnloadAll();
    engine::Resources::SetRoot({});
  }

  // Puts exactly these fireflies in the system, in place of whatever was there. A lifetime of 100
  // s outlasts every test, so a missing firefly was caught and didn't die of age.
  void Place(const std::vector<std::pair<Vector3, float>>& flies) {
    std::vector<engine::ParticleSystem::Particle> list;
    for (const auto& [p, size] : flies) {
      engine::ParticleSystem::Particle particle;
      particle.position = p;
      particle.size = particle.startSize = size;
      particle.startLifetime = particle.remainingLifetime = 100;
      list.push_back(particle);
    }
    ps->SetParticles(list);
  }
  // Drops the depth, so a point behind another gives the same screen position.
  Vector2 ScreenOf(const Vector3& p) const { return Vector2(cam->WorldToScreenPoint(p)); }
  // Collects the marks now hanging in the overlay, leaving out the template. The pointers are good
  // only until a mark is removed, so ask again after letting time pass.
  std::vector<Node*> Marks() const {
    std::vector<Node*> out;
    for (const auto& ch : gui->node()->children())
      if (ch.get() != wzor && ch->GetComponent<FireFlyDead>()) out.push_back(ch.get());
    return out;
  }
};

// The size is an angle turned into pixels. 1 unit at 10 units is 0.1 radian, or 5.729578 degrees;
// 720 px over 60 degrees makes 12 px per degree, so about 68.75 px. The angle is size over
// distance, with no arctangent, which is why doubling the size or the distance exactly doubles or
// halves the result.
TEST(FireFlyMaths, TheOnScreenSizeGrowsWithTheScreenAndShrinksWithDistance) {
  test::TestWorld world;
  engine::Screen::Reset();
  world.NewScene("game");
  auto* cam = Node::Create("cam")->AddComponent<engine::Camera>();
  cam->fieldOfView = 60;
  // 1 unit at 10 units: 5.729578 degrees of a 60 degree view 720 px high.
  EXPECT_NEAR(FireFilies::AngularSizeOnScreen(1, 10, *cam), 5.729578f * 720 / 60, 1e-3f);
  EXPECT_NEAR(FireFilies::AngularSizeOnScreen(2, 10, *cam),
              2 * FireFilies::AngularSizeOnScreen(1, 10, *cam), 1e-3f);
  EXPECT_NEAR(FireFilies::AngularSizeOnScreen(1, 20, *cam),
              FireFilies::AngularSizeOnScreen(1, 10, *cam) / 2, 1e-3f);
}

TEST_F(FireFlyTest, ATapCatchesTheNearestFireflyItsSquareCovers) {
  // A: 1 unit at 10 from the camera, about 69 px on screen. B: 3 units at 13, about 159 px,
  // behind A. C: off to the right.
  const Vector3 a{0, 0, 0}, b{0, 0, 3}, c{3, 0, 0};
  struct Case {
    const char* name;
    Vector2 tap;
    int caught;  // index into {A, B, C}, -1 none
  };
  const Vector2 centre = ScreenOf(a);
  // Offsets are in pixels from the shared centre of A and B. A's square reaches about 34 px from
  // it and B's about 79, so 30 px is still in A, 60 px is only in B, and 200 px is outside both.
  const Case cases[] = {
      {"on both A and B: the nearer", centre, 0},
      {"inside A's square", centre + Vector2(30, -30), 0},
      {"only B's square", centre + Vector2(60, 0), 1},
      {"on C", ScreenOf(c), 2},
      {"on none", centre + Vector2(0, 200), -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // All three fireflies, the score and the log are set afresh for each tap, since the case
    // before may have changed them.
    Place({{a, 1}, {b, 3}, {c, 1}});
    world.ClearLogs();
    tessaro->score = 7;
    test::TouchScript touch(world);
    touch.Touch(k.tap);
    touch.Release();
    world.RunFrames(1);
    std::vector<Vector3> left;
    for (const auto& p : ps->particles()) left.push_back(p.position);
    // Leaves the loop body early, because -1 must not be used as an index below.
    if (k.caught < 0) {
      EXPECT_EQ(left.size(), 3u);
      EXPECT_FALSE(world.HasLog("Zalatwiona!"));
      EXPECT_EQ(tessaro->score, 7);
      continue;
    }
    EXPECT_EQ(world.CountLogs("Zalatwiona!"), 1);
    ASSERT_EQ(left.size(), 2u);
    const Vector3 all[] = {a, b, c};
    // Survivors are recognised by position, so their order in the system doesn't matter.
    for (const Vector3& p : left) EXPECT_NE(p, all[k.caught]);
    EXPECT_EQ(tessaro->score, 8);
  }
}

// The mark fades evenly over 20 seconds: opacity is 0.5 after 10 s, the mark is still there at
// 19.9 s and gone at 20.1 s.
TEST_F(FireFlyTest, CatchingOneGivesAPointASoundAnEventAndAMarkThatFadesIn20Seconds) {
  Place({{{0, 0, 0}, 1}});
  test::TouchScript touch(world);
  touch.Touch(ScreenOf({0, 0, 0}));
  touch.Release();
  world.RunFrames(1);

  EXPECT_EQ(tessaro->score, 8);
  // Either of the two sounds will do, but just one of them and once.
  EXPECT_EQ(world.playedClips().Count("zgniatanie-robala1") +
                world.playedClips().Count("zgniatanie-robala2"),
            1);
  // Must stop the test on failure, since the event is dereferenced right after.
  ASSERT_EQ(world.CountEvents("fire-fly-dead"), 1);
  const engine::AnalyticsEvent* e = world.LastEvent("fire-fly-dead");
  ASSERT_EQ(e->parameters.size(), 1u);
  EXPECT_EQ(e->parameters[0].first, "lang");
  EXPECT_EQ(std::get<std::string>(e->parameters[0].second), "PL");

  std::vector<Node*> marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  Node* mark = marks[0];
  EXPECT_TRUE(mark->activeSelf());
  EXPECT_FALSE(wzor->activeSelf());
  // Where the firefly was: the middle of the screen is the middle of the canvas.
  const Vector2 at = mark->GetComponent<engine::RectTransform>()->anchoredPosition();
  EXPECT_NEAR(at.x, 0, 0.01f);
  EXPECT_NEAR(at.y, 0, 0.01f);
  const float s = mark->localScale().x;
  EXPECT_GE(s, 0.5f);
  EXPECT_LE(s, 1);
  // Wrapped around zero first, so that a tilt of 330 degrees counts as -30 and fits the range.
  const float z = CameraRotatorKWB::WrapAngle(mark->localEulerAngles().z);
  EXPECT_GE(z, -45.01f);
  EXPECT_LE(z, 45.01f);

  auto* image = mark->GetComponent<engine::Image>();
  world.RunFor(10);
  EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
  EXPECT_EQ(image->color.r, 1);
  world.RunFor(9.9);
  EXPECT_EQ(Marks().size(), 1u);
  world.RunFor(0.2);
  // The mark is gone by now, so the earlier mark and image pointers must not be used from here on.
  EXPECT_TRUE(Marks().empty());
  // Only one point for the one firefly, however long the mark stays.
  EXPECT_EQ(tessaro->score, 8);
}

// The finger goes down before the firefly is placed. A catch is decided at that first moment, so a
// finger that is merely resting there takes nothing.
TEST_F(FireFlyTest, AFingerHeldDownCatchesOnlyWhenItGoesDown) {
  test::TouchScript touch(world);
  touch.Touch(ScreenOf({0, 0, 0}));
  Place({{{0, 0, 0}, 1}});  // flies in under the finger
  touch.Hold(5);
  touch.Release();
  world.RunFrames(1);
  EXPECT_FALSE(world.HasLog("Zalatwiona!"));
  EXPECT_EQ(ps->particleCount(), 1);
}

// At z = -20 the firefly is 10 units behind the camera, as far away as one at the origin would be
// in front, so neither distance nor size can rule it out; only its side can.
TEST_F(FireFlyTest, AFireflyBehindTheCameraCannotBeCaught) {
  // Straight behind the camera: its mirrored screen point is the middle of the screen.
  Place({{{0, 0, -20}, 1}});
  test::TouchScript touch(world);
  touch.Touch(ScreenOf({0, 0, 0}));
  touch.Release();
  world.RunFrames(1);
  EXPECT_FALSE(world.HasLog("Zalatwiona!"));
}

// --- distance switch ---

TEST_F(EffectsTest, TheDistanceSwitchChecksOnceASecondAndSwitchesBothWays) {
  Node* centre = Node::Create("Hider");
  Node* nearOff = Node::Create("nearOff");
  nearOff->SetPosition({5, 0, 0});
  // Near but off, while the far node starts on: both begin in the wrong state, so the check has to
  // switch in each direction.
  nearOff->SetActive(false);
  Node* farOn = Node::Create("farOn");
  farOn->SetPosition({0, 20, 0});
  Node* nearOn = Node::Create("nearOn");
  nearOn->SetPosition({0, 0, 10});  // exactly at the distance: near
  auto* hider = centre->AddComponent<DistanceHider>();
  hider->maxDistance = 10;
  hider->objects = {nearOff, farOn, nearOn};
  // Just short of the first check at 1 s; the next run goes to 1.06 s, just past it.
  world.RunFor(0.96);
  EXPECT_FALSE(nearOff->activeSelf());
  EXPECT_TRUE(farOn->activeSelf());
  world.RunFor(0.1);
  EXPECT_TRUE(nearOff->activeSelf());
  EXPECT_FALSE(farOn->activeSelf());
  EXPECT_TRUE(nearOn->activeSelf());
  // The timer starts again after a check, so only the few hundredths since then are on it.
  EXPECT_LT(hider->time, 0.1f);

  // Coming near again switches it back on at the next check, not before.
  farOn->SetPosition({0, 3, 0});
  // Now about 1.56 s, between two checks, so the moved node is still off. The run after it ends
  // near 2.16 s, past the second check.
  world.RunFor(0.5);
  EXPECT_FALSE(farOn->activeSelf());
  world.RunFor(0.6);
  EXPECT_TRUE(farOn->activeSelf());
}

// --- collider switch ---

TEST_F(EffectsTest, ATaggedColliderIsSolidOnlyWhileInsideTheTrigger) {
  Node* zone = Node::Create("Zone");
  zone->SetLocalScale({2, 2, 2});
  zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
  zone->AddComponent<Trigger>();

  auto make = [](const char* name, const char* tag, float x) {
    Node* n = Node::Create(name);
    n->tag = tag;
    n->SetPosition({x, 0, 0});
    auto* rb = n->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, so the bodies go only where the test puts them.
    rb->isKinematic = true;
    rb->useGravity = false;
    auto* col = n->AddComponent<engine::BoxCollider>();
    // Both start as triggers, that is, not solid; entering the zone should change that for the
    // tagged one alone.
    col->isTrigger = true;
    return col;
  };
  engine::BoxCollider* tagged = make("Tagged", "trigger", 5);
  engine::BoxCollider* other = make("Other", "Untagged", -5);
  world.RunFrames(2);
  EXPECT_TRUE(tagged->isTrigger);

  tagged->node()->SetPosition({0.5f, 0, 0});
  other->node()->SetPosition({-0.5f, 0, 0});
  // Gives physics a few frames to notice the overlap and report it. The same wait is needed after
  // leaving.
  world.RunFrames(3);
  EXPECT_FALSE(tagged->isTrigger);
  EXPECT_TRUE(other->isTrigger);

  tagged->node()->SetPosition({5, 0, 0});
  world.RunFrames(3);
  EXPECT_TRUE(tagged->isTrigger);
}

}  // namespace
