// One frame at 1280 x 720 of a scene like the game's board: 200 textured cubes lit by a
// directional light with hard shadows on a ground, under one screen canvas with 50 images
// and a block of text; against an empty frame (one camera clearing the screen) in the same
// run. Drawn by the OpenGL backend (Mesa's software rasteriser here, waiting for each frame
// to finish) and by the null backend (only the engine's own work of deciding what to draw).
// Time is wall-clock per frame; CPU is the whole process's, the rasteriser's threads too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui_types.h"
#include "platform/ui/text.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kCubes = 200;
constexpr int kImages = 50;
constexpr double kDt = 1.0 / 60.0;

// Builds an opaque RGBA picture of 8-pixel squares, four bytes a pixel, row by row. Dividing x and
// y by 8 gives the square's column and row, and an even sum makes it dark: pixel (8, 0) gives 1 +
// 0 and is light, pixel (8, 8) gives 1 + 1 and is dark. The size is a side length, so 128 fills
// 65536 bytes.
std::unique_ptr<Texture> Checker(const char* name, int size) {
  std::vector<std::uint8_t> px(static_cast<std::size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
      std::uint8_t* p = &px[static_cast<std::size_t>((y * size + x) * 4)];
      p[0] = dark ? 60 : 230;
      p[1] = dark ? 90 : 200;
      p[2] = dark ? 160 : 120;
      p[3] = 255;
    }
  return std::make_unique<Texture>(name, size, size, std::move(px));
}

// A world that draws through `backend`; with `full`, the board scene and the canvas.
struct World {
  // Member initialisers run before the constructor's body, so the engine and both textures already
  // exist when Fill() hands out pointers to them.
  Engine engine;
  std::unique_ptr<Texture> cubeTexture = Checker("cube", 128);
  std::shared_ptr<Texture> uiTexture = Checker("ui", 64);
  std::unique_ptr<Sprite> sprite;
  // Not owned: the backend itself is moved into RenderSystem. Null when the world draws through
  // another kind of backend, which is how Frame() knows there is nothing to wait for.
  GlRenderBackend* gl = nullptr;

  World(std::unique_ptr<RenderBackend> backend, bool full) {
    RegisterUiTypes();
    // Must come before the move below, after which `backend` is empty and the cast would give null
    // even for OpenGL.
    gl = dynamic_cast<GlRenderBackend*>(backend.get());
    // The OpenGL backend gets its size from the window options in OpenGl(). Without a window the
    // same 1280 x 720 is set by hand, so that both backends work on a screen of equal size.
    if (!gl) Screen::SetResolution(kWidth, kHeight);
    RenderSystem::Install(engine, std::move(backend));
    engine.CreateScene("bench");
    Node* cam = Node::Create("Camera");
    cam->SetPosition({0, 14, -18});
    cam->LookAt({0, 0, 0});
    auto* c = cam->AddComponent<Camera>();
    c->clearFlags = CameraClearFlags::SolidColor;
    c->backgroundColor = {0.2f, 0.3f, 0.5f, 1};
    if (full) Fill();
  }

  // Adds what separates the board frame from the empty one: light, ground, cubes and canvas. The
  // camera is already there, since the constructor makes it for both.
  void Fill() {
    Node* sun = Node::Create("Sun");
    sun->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    Node* ground = Node::Create("Ground");
    ground->SetLocalScale({3, 1, 3});
    ground->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Plane");
    auto groundMat = std::make_shared<Material>("Ziemia");
    groundMat->SetColor("_Kolor", {0.8f, 0.8f, 0.8f, 1});
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMat);
    auto cubeMat = std::make_shared<Material>("Standard");
    // The material gets a plain pointer, so the texture stays a member of World instead of a local
    // here. All the cubes share this one material.
    cubeMat->SetMainTexture(cubeTexture.get());
    for (int i = 0; i < kCubes; ++i) {
      Node* n = Node::Create("Kostka");
      // A grid of 20 columns and 10 rows, 1.4 apart and centred on the origin: x runs from -13.3
      // to 13.3 and z from -6.3 to 6.3. Cube 25 is column 5 of row 1, at x = 7 - 13.3 = -6.3 and z
      // = 1.4 - 6.3 = -4.9.
      n->SetPosition({static_cast<float>(i % 20) * 1.4f - 13.3f, 0.5f,
                      static_cast<float>(i / 20) * 1.4f - 6.3f});
      // Turns the cubes by differing angles from 0 to 89 degrees, the same in every run: cube 5
      // gets 85, cube 6 gets 102 % 90 = 12.
      n->SetEulerAngles({0, static_cast<float>(i * 17 % 90), 0});
      n->AddComponent<MeshFilter>()->sharedMesh = Mesh::Find("Cube");
      n->AddComponent<MeshRenderer>()->SetSharedMaterial(cubeMat);
    }
    Node* canvas = Node::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    // Kept in World because the images below receive a plain pointer to it.
    sprite = std::make_unique<Sprite>("box", uiTexture);
    for (int i = 0; i < kImages; ++i) {
      Node* n = Node::Create("Image", canvas);
      auto* rt = n->AddComponent<RectTransform>();
      rt->sizeDelta = {48, 48};
      // Ten columns and five rows with a pitch of 56, which leaves gaps of 8 between images of 48.
      // Image 23 is column 3 of row 2: x = 168 - 250 = -82, y = 112 - 320 = -208.
      rt->SetAnchoredPosition(
          {static_cast<float>(i % 10) * 56 - 250, static_cast<float>(i / 10) * 56 - 320});
      n->AddComponent<Image>()->sprite = sprite.get();
    }
    Node* block = Node::Create("Text", canvas);
    auto* rt = block->AddComponent<RectTransform>();
    rt->sizeDelta = {600, 260};
    rt->SetAnchoredPosition({0, 180});
    auto* text = block->AddComponent<Text>();
    text->fontSize = 24;
    text->text =
        "Zażółć gęślą jaźń. <color=#ff0>Ala ma kota</color>, a kot ma Alę. Straße, garçon, "
        "niño, año, œuvre, Übermut. <size=32>Brawo!</size> Każda litera na kostce, każda "
        "kostka na polu, każde pole w rzędzie; gdy rząd jest pełny, słowo jest gotowe.";
  }

  // Advances the game by a fixed 1/60 s however long the drawing takes, so the measured speed does
  // not change what is simulated. Without Finish() the timer could stop while queued drawing was
  // still under way, and its cost would fall on a later frame or be missed.
  void Frame() {
    engine.Frame(kDt);
    if (gl) gl->Finish();
  }
};

// Returns null and fills `error` when no context can be had. Vsync is off because waiting for the
// display would be counted as frame time.
std::unique_ptr<RenderBackend> OpenGl(std::string& error) {
  WindowOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.hidden = true;
  o.resizable = false;
  o.vsync = false;
  o.consumeEvents = true;
  const char* display = std::getenv("DISPLAY");
  // An unset and an empty DISPLAY are treated alike, as no X display, and select the offscreen
  // driver.
  o.videoDriver = display && *display ? "" : "offscreen";
  return GlRenderBackend::Create(o, error);
}

// The body shared by the four benchmarks. The library may call it several times with growing
// iteration counts, so a fresh World is built on each call, outside the timed loop.
void Run(benchmark::State& state, bool gl, bool full) {
  std::unique_ptr<RenderBackend> backend;
  if (gl) {
    std::string error;
    backend = OpenGl(error);
    if (!backend) {
      // Marks the run as failed, which makes RatioReporter leave it out and main() drop the OpenGL
      // line; the null backend's benchmarks still run.
      state.SkipWithError(("no OpenGL context: " + error).c_str());
      return;
    }
  } else {
    backend = std::make_unique<NullRenderBackend>();
  }
  World w(std::move(backend), full);
  for (int i = 0; i < 3; ++i) w.Frame();  // uploads and glyphs happen once, before timing
  for (auto _ : state) w.Frame();
  // TESSARO_PICTURE_OUT=file.png keeps a picture of the board frame, to look at.
  const char* out = std::getenv("TESSARO_PICTURE_OUT");
  if (gl && full && out) {
    // Comes after the timed loop, so the capture does not enter the figures. The order matters:
    // request, draw one more frame, then take the picture.
    RenderSystem* rs = RenderSystem::Current();
    rs->RequestCapture();
    w.Frame();
    std::string error;
    if (auto picture = rs->TakeCapture(); !picture || !Graphics::SavePicture(*picture, out, error))
      std::fprintf(stderr, "render_bench: no picture: %s\n", error.c_str());
  }
}

void BM_GlEmptyFrame(benchmark::State& s) { Run(s, true, false); }
void BM_GlBoardFrame(benchmark::State& s) { Run(s, true, true); }
void BM_NullEmptyFrame(benchmark::State& s) { Run(s, false, false); }
void BM_NullBoardFrame(benchmark::State& s) { Run(s, false, true); }
// Wall time decides how many iterations are run. Process CPU time is asked for because the library
// otherwise counts the benchmark's own thread alone.
BENCHMARK(BM_GlEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_GlBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_NullEmptyFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_NullBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// Keeps each benchmark's milliseconds per frame (wall and process CPU) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  struct Times {
    double wall = 0, cpu = 0;
  };
  // Failed runs and aggregate rows such as means are passed over. If a benchmark is repeated, its
  // last run replaces the earlier ones.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      // Adjusted times come in the benchmark's own unit, whose multiplier is units per second:
      // milliseconds give 1e3 / 1e3 = 1, microseconds would give 1e3 / 1e6 = 0.001.
      const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // The key is the bare function name, without the suffixes the library adds for timing
      // options, so main() can look it up.
      times[run.run_name.function_name] = {run.GetAdjustedRealTime() * toMs,
                                           run.GetAdjustedCPUTime() * toMs};
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, Times> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%d x %d, %d textured cubes with hard shadows, %d images and a text block:\n",
              kWidth, kHeight, kCubes, kImages);
  // These strings must match the benchmark functions' names exactly; after a renaming the lookup
  // below finds nothing and the line silently disappears.
  const struct {
    const char* label;
    const char* board;
    const char* empty;
  } pairs[] = {{"OpenGL (Mesa)", "BM_GlBoardFrame", "BM_GlEmptyFrame"},
               {"null backend", "BM_NullBoardFrame", "BM_NullEmptyFrame"}};
  for (const auto& p : pairs) {
    auto b = reporter.times.find(p.board), e = reporter.times.find(p.empty);
    // A benchmark that was filtered out on the command line or skipped has no entry, and a ratio
    // needs both halves of the pair.
    if (b == reporter.times.end() || e == reporter.times.end()) continue;
    std::printf("  %-14s board %7.3f ms (cpu %7.3f)   empty %7.3f ms (cpu %7.3f)   ratio %.1f\n",
                p.label, b->second.wall, b->second.cpu, e->second.wall, e->second.cpu,
                b->second.wall / e->second.wall);
  }
  return 0;
}
