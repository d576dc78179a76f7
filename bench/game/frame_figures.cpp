#include "frame_figures.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "content/asset_bundle_manager.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/gl/sdl_gl_window.h"
#include "platform/render/gl_picture.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "play_scene.h"
#include "screens/guis.h"
#include "screens/transition.h"

namespace bench {

namespace {

constexpr int kWidth = 1280;  // pixels
constexpr int kHeight = 720;
constexpr int kWarmFrames = 60;  // uploads, glyphs and first layouts happen before timing

// What the real game has around a word in play: its three main bundles from the generated
// content (as the loader brings them) and the screens its start shows for good.
void AsInTheGame(play::PlayBoard&) {
  if (const char* content = std::getenv("TESSARO_CONTENT_DIR")) {
    const std::string folder = (std::filesystem::path(content) / "bundles").string();
    AssetBundleManager* manager = AssetBundleManager::instance();
    for (const char* name : {"sprites", "obrazki", "textures"})
      manager->LoadAssetBundle(
          folder, name, [](engine::AssetBundle*) {}, [] {}, false);
  }
  if (GUIs* guis = GUIs::instance())
    for (const char* screen : {"Score", "Logo", "Vignette", "Game"})
      guis->SetActiveGUI(screen, true, Transition::Cut);
}

bool InPlay() {
  Tessaro* t = Tessaro::instance();
  return t && t->gdzieJestesmy == GdzieJestesmy::Gra;
}

// A finger takes the board at a cube and circles round the board's middle for `frames`
// frames, then lets go; queued, so the frames can be run (and timed) one by one.
void QueueDrag(play::PlayBoard& b, int which, int frames) {
  const auto cubes = b.Cubes();
  if (cubes.empty() || !cubes[which % cubes.size()]) return;
  const engine::Vector2 from = b.Screen(cubes[which % cubes.size()]->node()->position());
  const engine::Vector2 middle = b.Screen(b.board->node()->position());
  std::vector<engine::Vector2> path;
  for (int i = 0; i <= 16; ++i) {
    const float a = static_cast<float>(i) * 0.3927f + static_cast<float>(which);  // 1/16 turn
    path.push_back(middle + engine::Vector2(std::cos(a), std::sin(a) * 0.6f) * 180.0f);
  }
  engine::ScriptedInput& in = b.touch.input();
  in.Touch(from);
  in.Hold(4);
  in.Drag(path, frames);
  in.Release();
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

CpuFrames MeasureCpuFrames(int frames) {
  CpuFrames f;
  auto b = BoardInPlay(
      {.beforeInit = [](play::PlayBoard&) { engine::Screen::SetResolution(kWidth, kHeight); },
       .beforeWord = AsInTheGame});
  if (!InPlay()) {
    f.error = "the word did not come into play";
    return f;
  }
  f.cubes = static_cast<int>(b->t->wszystkieKostki.size());
  b->world.RunFrames(kWarmFrames);
  const auto timeOne = [&](std::vector<double>& into) {
    const double start = ThreadCpuSeconds();
    b->world.RunFrames(1);
    into.push_back((ThreadCpuSeconds() - start) * 1e3);
    f.stayedInPlay = f.stayedInPlay && InPlay();
  };
  for (int i = 0; i < frames; ++i) timeOne(f.restMs);
  for (int drag = 0; static_cast<int>(f.dragMs.size()) < frames; ++drag) {
    QueueDrag(*b, drag, 120);
    while (!b->touch.input().idle() && static_cast<int>(f.dragMs.size()) < frames)
      timeOne(f.dragMs);
  }
  f.ok = true;
  return f;
}

GlFrames MeasureGlFrames(int frames) {
  GlFrames f;
  engine::GlRenderBackend* gl = nullptr;
  auto b =
      BoardInPlay({.beforeInit =
                       [&](play::PlayBoard& board) {
                         auto backend = test::OpenPictureBackend(kWidth, kHeight, f.error);
                         if (!backend) return;
                         gl = backend.get();
                         f.renderer = gl->window().glVersion() + ", " + gl->window().glRenderer();
                         engine::RenderSystem::Install(board.world.engine(), std::move(backend));
                       },
                   .beforeWord = AsInTheGame});
  if (!gl) {
    f.error = "no OpenGL context: " + f.error;
    return f;
  }
  if (!InPlay()) {
    f.error = "the word did not come into play";
    return f;
  }
  b->world.RunFrames(kWarmFrames);
  gl->Finish();
  const engine::RenderBackend& backend = engine::RenderSystem::Current()->backend();
  // First what each frame asks of OpenGL, then (without the bookkeeping) how long it takes.
  for (int i = 0; i < frames; ++i) {
    ResetGlCallCounts();
    b->world.RunFrames(1);
    f.calls.push_back(GlCallCounts());
    f.stats.push_back(backend.stats());
  }
  SetGlCallCounting(false);
  for (int i = 0; i < frames; ++i) {
    const double wall = WallSeconds(), cpu = ThreadCpuSeconds();
    b->world.RunFrames(1);
    gl->Finish();
    f.cpuMs.push_back((ThreadCpuSeconds() - cpu) * 1e3);
    f.wallMs.push_back((WallSeconds() - wall) * 1e3);
  }
  SetGlCallCounting(true);
  f.ok = true;
  return f;
}

}  // namespace bench
