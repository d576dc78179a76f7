// The board in a child's hands, at the frame lengths real devices have: turning the board,
// hints, a finger that stands still, cubes dropped between others, and the game finishing
// the word by itself from whatever the child left on the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/kostka.h"
#include "board/obraz.h"
#include "board/play_fixture.h"
#include "board/pole.h"
#include "platform/core/time.h"
#include "platform/input/key_code.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace play {

// Watches the board every frame, after everything has moved: how long any cube stayed off
// the board, whether a kept cube left its field, and whether a field ever held something
// that is not one of the word's cubes (the hint's ghost).
class BoardWatch : public engine::Component {
  ENGINE_COMPONENT(BoardWatch)

 public:
  std::vector<std::pair<engine::Ref<Pole>, engine::Ref<Kostka>>> kept;  // cubes that must stay
  float longestOff = 0;    // seconds a cube stayed off the board, at most
  std::string keptLost;    // the first kept cube seen out of its field
  std::string strangerIn;  // the first thing a field held that is no cube of the word
  float steepest = 0;      // the largest tilt or turn seen, degrees

  void Reset() {
    kept.clear();
    off_.clear();
    longestOff = 0;
    keptLost.clear();
    strangerIn.clear();
    steepest = 0;
  }

  void LateUpdate() override {
    Tessaro* t = Tessaro::instance();
    if (!t) return;
    const float dt = engine::Time::deltaTime();
    for (const auto& ref : t->wszystkieKostki) {
      Kostka* k = ref.get();
      if (!k || !k->node()->activeInHierarchy()) continue;
      const engine::Vector3 p = k->node()->position();
      // Inside the rim (the ground is 10 x 10) and not under the ground.
      const bool off = std::abs(p.x) > 5.2f || std::abs(p.z) > 5.2f || p.y < -0.1f;
      float& since = off_[k];
      since = off ? since + dt : 0;
      longestOff = std::max(longestOff, since);
    }
    for (const auto& [fieldRef, cubeRef] : kept) {
      if (!keptLost.empty()) break;
      Pole* field = fieldRef.get();
      Kostka* cube = cubeRef.get();
      if (!field || !cube) {
        keptLost = "a kept cube or its field is gone";
        break;
      }
      const engine::Vector3 a = cube->node()->position(), b = field->node()->position();
      if (field->kostka.get() != cube || std::hypot(a.x - b.x, a.z - b.z) > 0.2f * t->w)
        keptLost = cube->litera + " left field " + field->litera + " at " +
                   std::to_string(engine::Time::time());
    }
    for (const auto& f : t->pola) {
      Pole* field = f.get();
      Kostka* in = field ? field->kostka.get() : nullptr;
      if (!in || !strangerIn.empty()) continue;
      const bool ours = std::any_of(t->wszystkieKostki.begin(), t->wszystkieKostki.end(),
                                    [in](const auto& c) { return c.get() == in; });
      if (!ours) strangerIn = in->node()->name + " in field " + field->litera;
    }
    if (Plansza* board = t->plansza.get()) {
      const engine::Vector2 a = board->Obrot();
      steepest = std::max({steepest, std::abs(a.x), std::abs(a.y)});
    }
  }

 private:
  std::map<Kostka*, float> off_;
};

ENGINE_REGISTER(BoardWatch, engine::Component) {}

namespace {

// One word played from the start of play to a finished row, by a finger and the key U.
struct Board;
struct BoardCase {
  const char* name;
  const char* wyraz;
  int losowychKostek;
  std::function<void(Board&)> play;  // what the child does before asking for the solution
};

struct Board : PlayBoard {
  using PlayBoard::PlayBoard;
  BoardWatch* watch = nullptr;

  void Keep(std::size_t field) {
    Pole* p = Field(field);
    ASSERT_TRUE(p->kostka) << "field " << field << " is empty";
    watch->kept.emplace_back(p, p->kostka);
  }

  // Drags the cube into the field with the finger and keeps it there from then on. The
  // cube may have fallen or been shoved into a field already: in its own it stays, from
  // another one it is taken.
  void Place(const std::string& litera, std::size_t field) {
    if (Kostka* in = Field(field)->kostka.get(); in && in->litera == litera) return Keep(field);
    // A wrong cube that fell in is taken out first, behind the row, as a child would.
    if (Kostka* wrong = Field(field)->kostka.get()) {
      const engine::Vector3 at = Field(field)->node()->position();
      const engine::Vector2 from = Screen(wrong->node()->position());
      const engine::Vector2 to = Screen(at + engine::Vector3(0, 0.5f * t->w, 3 * t->w));
      touch.Touch(from);
      touch.Drag({from + (to - from) * 0.5f, to}, 20);
      touch.Hold(10);
      touch.Release();
      world.RunFrames(30);
    }
    Kostka* k = nullptr;
    for (Kostka* c : Cubes())
      if (c->litera == litera && !(c->pole && c->pole->litera == litera)) k = k ? k : c;
    ASSERT_TRUE(k) << "no free cube " << litera;
    DragInto(k, Field(field));
    ASSERT_EQ(Field(field)->kostka.get(), k) << litera << " did not land in field " << field;
    Keep(field);
  }

  // A finger drags on the ground by `pixels`, mostly upwards, and lifts.
  void DragGround(float pixels, int frames, int finger = 0, bool lift = true) {
    const engine::Vector2 from = GroundPoint();
    const engine::Vector2 by = engine::Vector2(0.6f, 0.8f) * pixels;
    touch.Touch(from, finger);
    std::vector<engine::Vector2> path;
    for (int i = 1; i <= frames; ++i)
      path.push_back(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
    touch.Drag(path, frames, finger);
    if (lift) touch.Release(finger);
  }

  float Level() const {
    const engine::Vector2 a = board->Obrot();
    return std::max(std::abs(a.x), std::abs(a.y));
  }

  // The key U, and the row must come out right.
  void Finish(const std::string& wyraz) {
    world.ClearLogs();
    touch.Key(engine::KeyCode::U);
    ASSERT_TRUE(world.RunUntil([&] { return world.HasLog("SUKCES"); }, 6))
        << "the game did not finish the word";
    EXPECT_TRUE(world.HasLog("ulozone=" + wyraz + ", SUKCES!!!"));
    EXPECT_FALSE(world.HasLog("Nie zgadza sie"));
    for (std::size_t i = 0; i < t->pola.size(); ++i) {
      Kostka* k = Field(i)->kostka.get();
      ASSERT_TRUE(k);
      EXPECT_NEAR(k->node()->position().y, 0.5f * t->w, 0.01f) << "field " << i;
    }
  }
};

class BoardInHand : public ::testing::TestWithParam<double> {};

TEST_P(BoardInHand, EveryBoardKeepsItsPlacedCubesAndCanBeFinished) {
  Board b(GetParam());
  ASSERT_NO_FATAL_FAILURE(b.Init());
  engine::Node* watcher = engine::Node::Create("BoardWatch");
  b.watch = watcher->AddComponent<BoardWatch>();

  const BoardCase cases[] = {
      {"EmptyRow", "KOT", 1, [](Board&) {}},
      {"GapBetweenFilledFields", "KOTY", 0,
       [](Board& s) {
         s.Place("K", 0);
         s.Place("T", 2);
         s.Place("Y", 3);
       }},
      {"WrongCubePlaced", "KOT", 1,
       [](Board& s) {
         Kostka* obcy = s.t->wszystkieKostki.back().get();  // the distractor
         s.DragInto(obcy, s.Field(1));
         ASSERT_EQ(s.Field(1)->kostka.get(), obcy);
         s.Place("K", 0);
       }},
      {"TiltedBoard", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         // One finger holds the board tilted while another drags a cube in.
         s.DragGround(150, 12, 1, false);
         EXPECT_GT(s.Level(), 3.0f);
         s.Place("O", 1);
         EXPECT_GT(s.Level(), 3.0f);  // still held
         s.touch.Release(1);
         s.world.RunFor(2);
         EXPECT_LT(s.Level(), 0.5f) << "the board did not ease back to level";
       }},
      {"HintOnTheLastField", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         s.Place("O", 1);
         s.world.ClearLogs();
         s.world.playedClips().Clear();
         s.touch.Tap(s.Screen(s.Field(2)->node()->position()));
         s.world.RunFrames(2);
         ASSERT_TRUE(s.t->podpowiedzDziala) << "no hint";
         s.world.RunFor(2);
         EXPECT_NEAR(s.board->Obrot().x, Pole::kHintTilt, 1.0f);
         s.world.RunFor(PlayBoard::kLetterClip + 0.3 + 3);
         EXPECT_FALSE(s.t->podpowiedzDziala);
         EXPECT_FALSE(s.world.HasLog("SUKCES")) << "the ghost spelled the word";
         EXPECT_EQ(s.world.playedClips().Count("kostka_w_pole"), 0);
         EXPECT_EQ(s.Field(2)->kostka.get(), nullptr);
         s.world.RunFor(2);
         EXPECT_LT(s.Level(), 0.5f) << "the board did not ease back after the hint";
       }},
      {"FingerHeldStillForTwoSeconds", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         Kostka* o = s.Cube("O");
         const engine::Vector2 from = s.Screen(o->node()->position());
         const engine::Vector2 to = from + engine::Vector2(160, 60);
         s.touch.Touch(from);
         const engine::Vector2 lead = o->delta;  // the cube's image from the finger
         s.touch.Drag({from + (to - from) * 0.5f, to}, 10);
         s.touch.Hold(static_cast<int>(std::lround(2 / s.world.dt())));
         // Where it would land, as the child sees it, stays with the finger.
         const engine::Vector3 p = o->node()->position();
         const engine::Vector2 seen = s.Screen({p.x, 0.5f * s.t->w, p.z});
         EXPECT_LT(glm::length(seen - (to + lead)), 25.0f) << "the cube ran away from the finger";
         EXPECT_LT(glm::length(o->rb->velocity()), 0.2f * s.t->w)
             << o->rb->velocity().x << " " << o->rb->velocity().y << " " << o->rb->velocity().z
             << " at " << p.x << " " << p.y << " " << p.z;
         s.touch.Release();
         s.world.RunFor(1);
       }},
      {"GroundDrag100", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         s.DragGround(100, 10);
         s.world.RunFor(2);
         EXPECT_LT(s.Level(), 0.5f);
       }},
      {"GroundDrag300", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         s.DragGround(300, 20);
         s.world.RunFor(2);
         EXPECT_LT(s.Level(), 0.5f);
       }},
      {"GroundDrag600", "KOT", 0,
       [](Board& s) {
         s.Place("K", 0);
         s.DragGround(600, 30);
         s.world.RunFor(2);
         EXPECT_LT(s.Level(), 0.5f);
       }},
  };

  for (const BoardCase& c : cases) {
    SCOPED_TRACE(c.name);
    b.t->KillTasks();
    b.watch->Reset();
    ASSERT_NO_FATAL_FAILURE(
        b.StartWord({.etap = 3, .losowychKostek = c.losowychKostek, .slowa = {{"kot", c.wyraz}}}));
    b.watch->Reset();
    ASSERT_NO_FATAL_FAILURE(c.play(b));
    b.Settle();
    ASSERT_NO_FATAL_FAILURE(b.Finish(c.wyraz));
    EXPECT_LT(b.watch->longestOff, 0.5f) << "a cube stayed off the board";
    EXPECT_EQ(b.watch->keptLost, "");
    EXPECT_EQ(b.watch->strangerIn, "");
    EXPECT_LE(b.watch->steepest, std::max(-Plansza::kTiltMin, Plansza::kTurnMax) + 0.01f);
  }
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, BoardInHand, ::testing::Values(1.0 / 60, 1.0 / 120, 0.02),
                         [](const auto& info) {
                           return info.index == 0   ? std::string("Frame60")
                                  : info.index == 1 ? std::string("Frame120")
                                                    : std::string("Frame50");
                         });

using Board_ = PlayTest;

// Each new word's picture flashes the ground grey and back, not only the first.
TEST_F(Board_, EveryWordsPictureFlashesTheGround) {
  auto* ground = board->ziemia->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(ground);
  world.RunFor(1);  // the board's own flash when it was shown is over
  const engine::Color own = ground->material()->GetColor("_Kolor");
  MakeEtap({.etap = 3, .slowa = {{"kot", "KOT"}, {"kot", "TOK"}, {"kot", "OKO"}}});
  for (int word = 0; word < 3; ++word) {
    SCOPED_TRACE(word);
    t->KillTasks();
    etap->nrKolejnegoZadania = word;
    world.RunFor(1);  // any earlier flash is over
    t->NowyWyraz();
    ASSERT_TRUE(world.RunUntil([&] { return !t->pola.empty() && t->kostki; }, 2));
    const engine::Color now = ground->material()->GetColor("_Kolor");
    EXPECT_NEAR(now.r, 90 / 255.0f, 0.05f);
    EXPECT_NEAR(now.g, 90 / 255.0f, 0.05f);
    world.RunFor(1);
    EXPECT_NEAR(ground->material()->GetColor("_Kolor").g, own.g, 0.01f);
  }
}

// Back during the success sequence takes the child to the menu; the next word shows none
// of the success sparkles.
TEST_F(Board_, BackDuringSuccessPutsOutItsSparkles) {
  StartWord({.etap = 3, .slowa = {{"kot", "KOT"}, {"kot", "TOK"}}});
  touch.Key(engine::KeyCode::U);
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::Sukces; }, 5));
  world.RunFor(0.5);  // the letters burst one after another
  ASSERT_TRUE(board->EnergyExplosion(0)->activeSelf());
  for (int i = 0; i < 6 && t->gdzieJestesmy == GdzieJestesmy::Sukces; ++i)
    touch.Key(engine::KeyCode::Escape);
  ASSERT_TRUE(world.RunUntil([&] { return t->gdzieJestesmy == GdzieJestesmy::MenuKostki; }, 6));
  board->node()->SetActive(true);
  StartWord({.etap = 3, .slowa = {{"kot", "TOK"}}});
  for (std::size_t i = 0; i < board->energyExplosions.size(); ++i)
    EXPECT_FALSE(board->EnergyExplosion(i)->activeSelf()) << "effect " << i;
}

}  // namespace
}  // namespace play
