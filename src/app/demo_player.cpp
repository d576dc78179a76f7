#include "app/demo_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "board/plansza.h"
#include "board/pole.h"
#include "content/gui_lang.h"
#include "content/panel_word.h"
#include "game/etap.h"
#include "game/tessaro.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/time.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "screens/gui_score.h"
#include "screens/guis.h"

namespace {

// Frames a finger takes to drag a cube to its field: a steady child's swipe of about
// half a second at 60 frames per second.
constexpr int kDragFrames = 30;
// Frames the finger rests on the cube before moving, and frames after letting go.
constexpr int kGrabFrames = 4;
constexpr int kSettleFrames = 45;
// The stage menu glides in for 3 s behind a fading black screen; its picture waits until
// both are over and the menu has rested this long (game seconds), or at most kMenuWaitMax.
constexpr double kMenuRest = 0.5;
constexpr double kMenuWaitMax = 8;
// The board's picture waits for the falling cubes to come to rest (slower than this, in
// cube edges per second), or at most kBoardWaitMax game seconds from the word's start.
constexpr float kRestSpeed = 0.2f;
constexpr double kBoardWaitMax = 6;
// The success picture: once every gold box is lit, the points count up (30 a second) and
// the panel leaves 0.5 s after the count ends; the count is over when the score has not
// moved for this long (game seconds).
constexpr double kScoreRest = 0.2;

bool SameLetter(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const unsigned char x = static_cast<unsigned char>(a[i]);
    const unsigned char y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 && y < 0x80) {
      if (std::tolower(x) != std::tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

// The middle of a screen-overlay element, in screen pixels.
std::optional<engine::Vector2> MiddleOf(engine::Node& node) {
  auto* rect = node.GetComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  const auto corners = rect->GetWorldCorners();
  engine::Vector2 sum{0, 0};
  for (const auto& c : corners) sum += engine::Vector2{c.x, c.y};
  return sum / 4.0f;
}

}  // namespace

DemoPlayer::DemoPlayer(engine::Engine& engine, engine::ScriptedInput& input, Options options)
    : engine_(engine), input_(input), options_(std::move(options)) {
  // Without a folder for them there are no moments to wait for.
  if (options_.screenshotDir.empty())
    tookMenuPicture_ = tookBoardPicture_ = tookSuccessPicture_ = true;
  Progress();  // the waiting is counted from the start of the play
}

void DemoPlayer::Say(const std::string& line) {
  std::fprintf(options_.out, "demo: %s\n", line.c_str());
  std::fflush(options_.out);
}

void DemoPlayer::Fail(const std::string& reason) {
  Say("stuck: " + reason);
  finished_ = true;
  exitCode_ = 1;
}

void DemoPlayer::Progress() {
  lastProgress_ = engine::Time::time();
  lastProgressReal_ = std::chrono::steady_clock::now();
}

void DemoPlayer::Tick() {
  if (finished_) return;
  Watch();
  if (finished_) return;
  // Stuck means no progress for a while of game time and of real time both: headless
  // frames run faster than the clock, while downloads take real seconds.
  const double played = engine::Time::time() - lastProgress_;
  const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - lastProgressReal_;
  if (played > options_.stuckAfter && waited.count() > options_.stuckAfterReal) {
    Tessaro* t = Tessaro::instance();
    Fail("nothing happened for " + std::to_string(static_cast<int>(played)) + " s of play and " +
         std::to_string(static_cast<int>(waited.count())) + " s of real time (location " +
         std::to_string(t ? static_cast<int>(t->gdzieJestesmy) : -1) + ")");
    return;
  }
  if (!input_.idle()) return;
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  Act();
}

void DemoPlayer::Watch() {
  Tessaro* t = Tessaro::instance();
  if (!t) return;
  const GdzieJestesmy at = t->gdzieJestesmy;

  int unlocked = 0;
  int lastUnlocked = 0;
  for (const auto& e : t->etapy)
    if (e && e->aktywny) {
      ++unlocked;
      lastUnlocked = std::max(lastUnlocked, e->etap);
    }

  if (at != lastLocation_) {
    Progress();
    if (at == GdzieJestesmy::MenuKostki && lastLocation_ == GdzieJestesmy::Inicjalizacja) {
      Say("stage menu shown; stages unlocked: " + std::to_string(unlocked) +
          ", score: " + std::to_string(t->score));
      if (unlockedCount_ < 0) unlockedCount_ = unlocked;
    }
    if (at == GdzieJestesmy::MenuKostki) {
      menuShownAt_ = engine::Time::time();
      menuSettledAt_ = -1;
    }
    if (at == GdzieJestesmy::KostkaMenuNajazd && t->currEtap) {
      startStage_ = t->currEtap->etap;
      Say("stage " + std::to_string(startStage_) + " entered");
    }
    if (at == GdzieJestesmy::Gra) {
      wordShownAt_ = engine::Time::time();
      Say("word heard: \"" + t->wyraz + "\" (" + std::to_string(t->pola.size()) + " fields)");
    }
    if (at == GdzieJestesmy::Sukces) lastScore_ = t->score;
    // The last stage unlocks nothing: it counts as done when its last word takes the
    // game back to the menu with every word of it solved.
    if (at == GdzieJestesmy::KostkaMenuOdjazd && startStage_ == static_cast<int>(t->etapy.size()) &&
        !lastStageDone_ && t->etapy.back() && t->etapy.back()->CzyZaliczony()) {
      lastStageDone_ = true;
      StageDone("stage " + std::to_string(startStage_) + " finished");
    }
    lastLocation_ = at;
  }
  // The points land in the score at the end of the success sequence.
  if (lastScore_ >= 0 && t->score != lastScore_) {
    const int points = t->score - lastScore_;
    pointsTotal_ += points;
    ++wordsDone_;
    Say("word spelled: \"" + t->wyraz + "\", " + std::to_string(points) + " points");
    lastScore_ = -1;
    Progress();
  }
  if (unlockedCount_ >= 0 && unlocked > unlockedCount_) {
    unlockedCount_ = unlocked;
    StageDone("stage " + std::to_string(lastUnlocked) + " unlocked");
  }
}

void DemoPlayer::StageDone(const std::string& line) {
  Tessaro* t = Tessaro::instance();
  ++stagesDone_;
  Say(line);
  Progress();
  if (stagesDone_ >= options_.stages) {
    Say("done: " + std::to_string(stagesDone_) + " stage(s), " + std::to_string(wordsDone_) +
        " word(s), " + std::to_string(pointsTotal_) + " points, score " +
        std::to_string(t ? t->score : 0));
    finished_ = true;
    exitCode_ = 0;
  }
}

void DemoPlayer::Trace(const std::string& line) const {
  if (!std::getenv("TESSARO_DEMO_TRACE")) return;
  std::fprintf(options_.out, "demo: (%s)\n", line.c_str());
  std::fflush(options_.out);
}

void DemoPlayer::Act() {
  GUIs* guis = GUIs::instance();
  if (guis && guis->isActiveGUI("Language")) {
    if (ChooseLanguage()) Progress();
    return;
  }
  if (guis && guis->isActiveGUI("MyAd")) {
    if (CloseAdvert()) Progress();
    return;
  }
  Tessaro* t = Tessaro::instance();
  if (!t) return;
  switch (t->gdzieJestesmy) {
    case GdzieJestesmy::MenuKostki:
      PlayMenu();
      break;
    case GdzieJestesmy::Gra:
      PlayBoard();
      break;
    case GdzieJestesmy::Sukces:
      if (!tookSuccessPicture_ && ScoreCounted()) {
        tookSuccessPicture_ = true;
        RequestPicture("success");
      }
      break;
    default:
      break;
  }
}

bool DemoPlayer::ChooseLanguage() {
  engine::Node* screen = GUIs::instance()->Get("Language");
  auto* chooser = screen ? screen->GetComponent<GUI_Lang>() : nullptr;
  if (!chooser) return false;
  // First a language's flag (its entry is named by its code), then OK when it shows.
  if (chooser->selectedLn.empty()) {
    engine::Node* pick = nullptr;
    for (const auto& image : chooser->buttons) {
      if (!image || !image->node()->activeInHierarchy()) continue;
      engine::Node* entry = image->node()->parent();
      const std::string code = entry ? entry->name : "";
      if (!pick && (options_.language.empty() || code == options_.language)) pick = image->node();
    }
    if (!pick) return false;
    if (auto p = MiddleOf(*pick)) TapScreen(*p);
    waitFrames_ = 20;
    return true;
  }
  engine::Node* ok = chooser->buttonOK.get();
  if (!ok || !ok->activeInHierarchy()) return false;
  if (auto p = MiddleOf(*ok)) TapScreen(*p);
  Say("language chosen: " + chooser->selectedLn);
  waitFrames_ = 60;
  return true;
}

bool DemoPlayer::CloseAdvert() {
  engine::Node* screen = GUIs::instance()->Get("MyAd");
  if (!screen) return false;
  // Still zooming in: its buttons are not where they will be.
  if (screen->localScale().x < 0.999f) {
    waitingFor_ = "the advert to open";
    return false;
  }
  engine::Node* close = screen->Find("Karta/Close");
  if (!close || !close->activeInHierarchy()) {
    waitingFor_ = "the advert's Close button";
    return false;
  }
  const auto p = MiddleOf(*close);
  if (!p) return false;
  TapScreen(*p);
  Say("advert closed");
  waitFrames_ = 30;
  return true;
}

std::optional<engine::Vector2> DemoPlayer::ScreenPoint(const engine::Vector3& world,
                                                       bool board) const {
  Tessaro* t = Tessaro::instance();
  if (!t) return std::nullopt;
  engine::Camera* cam = board ? t->cameraPlansza.get() : t->cameraMenu.get();
  if (!cam) return std::nullopt;
  const engine::Vector3 s = cam->WorldToScreenPoint(world);
  if (s.z <= 0) return std::nullopt;  // behind the camera
  // A finger only reaches what the screen shows.
  if (s.x < 0 || s.y < 0 || s.x >= engine::Screen::width() || s.y >= engine::Screen::height())
    return std::nullopt;
  return engine::Vector2{s.x, s.y};
}

bool DemoPlayer::PlayMenu() {
  Tessaro* t = Tessaro::instance();
  if (!tookMenuPicture_) {
    if (!MenuSettled()) return false;
    tookMenuPicture_ = true;
    RequestPicture("menu");
    waitFrames_ = 10;
    return true;
  }
  // The stage to play is the last one unlocked.
  Etap* target = nullptr;
  for (const auto& e : t->etapy)
    if (e && e->aktywny && (!target || e->etap > target->etap)) target = e.get();
  if (!target || !target->kostkaMenu) {
    Fail("no unlocked stage cube in the menu");
    return false;
  }
  const int w = engine::Screen::width(), h = engine::Screen::height();
  const auto p = ScreenPoint(target->kostkaMenu->node()->position(), false);
  const float margin = w * 0.12f;
  if (p && p->x > margin && p->x < w - margin && p->y > 0 && p->y < h) {
    TapScreen(*p);
    waitFrames_ = 30;
    return true;
  }
  // Off screen: swipe the menu towards it (a finger moving left shows what is right).
  const bool toRight = !p || p->x >= w - margin;
  const float y = h * 0.5f;
  const engine::Vector2 from{toRight ? w * 0.7f : w * 0.3f, y};
  const engine::Vector2 to{toRight ? w * 0.3f : w * 0.7f, y};
  DragScreen(from, to);
  waitFrames_ = 60;  // the glide settles
  return true;
}

bool DemoPlayer::PlayBoard() {
  Tessaro* t = Tessaro::instance();
  if (!tookBoardPicture_ && PartlySpelled()) {
    if (!BoardAtRest() && engine::Time::time() - wordShownAt_ < kBoardWaitMax) {
      waitingFor_ = "the cubes to come to rest for the board's picture";
      return false;
    }
    tookBoardPicture_ = true;
    RequestPicture("board");
    waitFrames_ = 10;
    return true;
  }
  // The first field without its right letter, and a free cube that carries it.
  for (const auto& field : t->pola) {
    if (!field) continue;
    if (field->kostka && SameLetter(field->kostka->litera, field->litera)) continue;
    if (Kostka* wrong = field->kostka.get()) {
      // A wrong cube holds the field: take it out first, towards the board's middle.
      const auto from = ScreenPoint(wrong->node()->position(), true);
      const auto to =
          ScreenPoint(t->plansza ? t->plansza->node()->position() : engine::Vector3{0, 0, 0}, true);
      if (from && to) {
        input_.Touch(*from);
        input_.Hold(kGrabFrames);
        input_.Drag({*from, *to}, kDragFrames);
        input_.Release();
        waitFrames_ = kSettleFrames;
        return true;
      }
    }
    Kostka* cube = nullptr;
    for (const auto& k : t->wszystkieKostki) {
      if (!k || !k->node()->activeInHierarchy()) continue;
      if (k->pole && SameLetter(k->pole->litera, k->litera)) continue;  // already right
      if (SameLetter(k->litera, field->litera)) {
        cube = k.get();
        break;
      }
    }
    if (!cube) {
      waitingFor_ = "no free cube with the letter " + field->litera;
      return false;  // the cube may still be falling in
    }
    Kostka* inTheWay = nullptr;
    const auto from = GrabPoint(*cube, inTheWay);
    // A cube already sitting on its field that the field let go of (another cube passed
    // through) is not taken again until it comes in anew: pull it out first.
    const engine::Vector3 gap = cube->node()->position() - field->node()->position();
    if (from && std::hypot(gap.x, gap.z) < 0.6f * t->w) {
      if (auto q =
              ScreenPoint(field->node()->position() + engine::Vector3{0, 0, 2.5f * t->w}, true)) {
        Trace("pull " + cube->litera + " out of its field to drop it in again");
        input_.Touch(*from);
        input_.Hold(kGrabFrames);
        input_.Drag({*from, *q}, kDragFrames);
        input_.Release();
        waitFrames_ = kSettleFrames;
        return true;
      }
    }
    const auto to = ScreenPoint(field->node()->position(), true);
    if (!from && inTheWay && inTheWay != cube) {
      // Another cube covers this one: move it aside first, as a child would.
      Kostka* cover = inTheWay;
      Kostka* coverOfCover = nullptr;
      if (auto p = GrabPoint(*cover, coverOfCover)) {
        const engine::Vector3 aside =
            cover->node()->position() + engine::Vector3{1.5f * t->w, 0, 1.5f * t->w};
        if (auto q = ScreenPoint(aside, true)) {
          Trace("move " + cover->litera + " away from " + cube->litera);
          input_.Touch(*p);
          input_.Hold(kGrabFrames);
          input_.Drag({*p, *q}, kDragFrames);
          input_.Release();
          waitFrames_ = kSettleFrames;
          return true;
        }
      }
    }
    if (!from || !to) {
      waitingFor_ = "the cube " + cube->litera + " or its field is out of the board camera's view";
      return false;
    }
    waitingFor_.clear();
    {
      const engine::Vector3 a = cube->node()->position(), b = field->node()->position();
      char where[160];
      std::snprintf(
          where, sizeof where,
          " (cube %.2f %.2f %.2f, field %.2f %.2f %.2f, in %s, from %.0f %.0f to %.0f %.0f)", a.x,
          a.y, a.z, b.x, b.y, b.z, cube->pole ? cube->pole->litera.c_str() : "-", from->x, from->y,
          to->x, to->y);
      Trace("drag " + cube->litera + " to field " + field->litera + where);
    }
    input_.Touch(*from);
    input_.Hold(kGrabFrames);
    input_.Drag({*from, *to}, kDragFrames);
    input_.Hold(kGrabFrames);
    input_.Release();
    waitFrames_ = kSettleFrames;
    return true;
  }
  Trace("every field holds its letter");
  return false;
}

std::optional<engine::Vector2> DemoPlayer::GrabPoint(Kostka& cube, Kostka*& inTheWay) const {
  Tessaro* t = Tessaro::instance();
  engine::Camera* cam = t ? t->cameraPlansza.get() : nullptr;
  inTheWay = nullptr;
  if (!cam) return std::nullopt;
  // The middle first, then points around it on the cube's top, where a finger could
  // still reach it past a neighbour.
  const float r = 0.3f * t->w;
  const engine::Vector3 c = cube.node()->position();
  const engine::Vector3 offsets[] = {{0, 0, 0}, {r, 0, 0},  {-r, 0, 0}, {0, 0, r},  {0, 0, -r},
                                     {r, 0, r}, {-r, 0, r}, {r, 0, -r}, {-r, 0, -r}};
  for (const auto& o : offsets) {
    const auto p = ScreenPoint(c + o, true);
    if (!p) continue;
    // A finger on the interface never reaches the board.
    if (auto* ui = engine::UiSystem::Find()) {
      const auto over = ui->Raycast(*p);
      if (!over.empty()) {
        if (over.front().node) Trace("the interface covers the cube: " + over.front().node->Path());
        continue;
      }
    }
    const auto hit = engine::Physics::Raycast(cam->ScreenPointToRay(*p));
    if (!hit || !hit->node) continue;
    Kostka* k = hit->node->GetComponentInParent<Kostka>();
    if (k == &cube) return p;
    if (k && !inTheWay) inTheWay = k;
  }
  return std::nullopt;
}

void DemoPlayer::TapScreen(const engine::Vector2& point) {
  input_.Touch(point);
  input_.Hold(2);
  input_.Release();
}

void DemoPlayer::DragScreen(const engine::Vector2& from, const engine::Vector2& to) {
  input_.Touch(from);
  input_.Drag({from, to}, 20);
  input_.Release();
}

bool DemoPlayer::MenuSettled() {
  const double now = engine::Time::time();
  if (now - menuShownAt_ > kMenuWaitMax) {
    Trace("the menu is still moving; its picture is taken anyway");
    return true;
  }
  Tessaro* t = Tessaro::instance();
  GUIs* guis = GUIs::instance();
  const bool moving =
      (guis && guis->isActiveGUI("Black")) ||
      (t && t->touchController && engine::Tween::IsTweening(t->touchController.get()));
  if (moving) {
    menuSettledAt_ = -1;
    return false;
  }
  if (menuSettledAt_ < 0) menuSettledAt_ = now;
  return now - menuSettledAt_ >= kMenuRest;
}

bool DemoPlayer::PartlySpelled() const {
  Tessaro* t = Tessaro::instance();
  if (!t) return false;
  std::size_t right = 0;
  for (const auto& field : t->pola)
    if (field && field->kostka && SameLetter(field->kostka->litera, field->litera)) ++right;
  return right > 0 && right < t->pola.size();
}

bool DemoPlayer::BoardAtRest() const {
  Tessaro* t = Tessaro::instance();
  if (!t) return false;
  float fastest = 0;
  for (const auto& k : t->wszystkieKostki) {
    if (!k || !k->node()->activeInHierarchy() || !k->rb) continue;
    fastest = std::max(fastest, glm::length(k->rb->velocity()));
  }
  Trace("fastest cube: " + std::to_string(fastest / t->w) + " edges/s");
  return fastest <= kRestSpeed * t->w;
}

bool DemoPlayer::ScoreCounted() {
  Tessaro* t = Tessaro::instance();
  GUI_Score* score = t ? t->guiScore.get() : nullptr;
  engine::Node* row = score ? score->goldBoxy.get() : nullptr;
  engine::Text* text = score ? score->textScore.get() : nullptr;
  if (!row || !text || t->pola.empty()) return false;
  std::size_t lit = 0;
  for (std::size_t i = 0; i < row->childCount(); ++i)
    if (row->GetChild(i)->activeSelf()) ++lit;
  const double now = engine::Time::time();
  if (lit < t->pola.size()) {
    scoreAtLit_.reset();
    return false;
  }
  if (!scoreAtLit_) {
    scoreAtLit_ = text->text;
    scoreShown_ = text->text;
    scoreShownSince_ = now;
    return false;
  }
  if (text->text != scoreShown_) {
    scoreShown_ = text->text;
    scoreShownSince_ = now;
    return false;
  }
  return scoreShown_ != *scoreAtLit_ && now - scoreShownSince_ >= kScoreRest;
}

void DemoPlayer::FinishIfPicturesDone() {
  if (!options_.stopAfterPictures || finished_ || !pendingPicture_.empty()) return;
  if (!tookMenuPicture_ || !tookBoardPicture_ || !tookSuccessPicture_) return;
  Say("done: the menu, board and success pictures are taken");
  finished_ = true;
  exitCode_ = 0;
}

void DemoPlayer::RequestPicture(const std::string& name) {
  if (options_.screenshotDir.empty()) return;
  auto* render = engine::RenderSystem::Current();
  if (!render) return;
  render->RequestCapture();
  pendingPicture_ = name;
}

void DemoPlayer::AfterFrame() {
  if (pendingPicture_.empty()) return FinishIfPicturesDone();
  auto* render = engine::RenderSystem::Current();
  std::unique_ptr<engine::Texture> picture = render ? render->TakeCapture() : nullptr;
  if (!picture) return;  // drawn at the next frame
  std::error_code ec;
  std::filesystem::create_directories(options_.screenshotDir, ec);
  const auto file = options_.screenshotDir / (pendingPicture_ + ".png");
  std::string error;
  pendingPicture_.clear();
  if (!engine::Graphics::SavePicture(*picture, file.string(), error)) {
    Fail("picture not saved: " + error);
    return;
  }
  Say("picture saved: " + file.string());
  FinishIfPicturesDone();
}
