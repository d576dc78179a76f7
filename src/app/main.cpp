// tessaro: the game on the desktop. Runs the loader scene, which brings the game scene:
// in a window with OpenGL, or with --headless on the null renderer and headless sound,
// frame after frame on a fixed step. With --scene it runs one scene file instead, for
// working on content.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/demo_player.h"
#include "content/asset_bundle_manager.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/content_folder.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input.h"
#include "platform/render/gl/gl_render_backend.h"
#include "platform/render/gl/sdl_gl_window.h"
#include "platform/render/graphics.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/store/paths.h"

namespace {

// Set by SIGTERM or SIGINT (a session that ends, Ctrl+C): the game quits as from its own
// quit, saving and sending the log. A window gets these from SDL as its quit event.
volatile std::sig_atomic_t quitSignal = 0;
void OnQuitSignal(int) { quitSignal = 1; }

// Opens the window and its devices; false (with the reason printed) when there is no
// display or no OpenGL 3.3. `refreshRate`: the display's frames a second.
bool OpenWindow(engine::Engine& e, const CommandLine& cl, int& refreshRate) {
  engine::WindowOptions o;
  o.width = cl.width;
  o.height = cl.height;
  o.fullscreen = cl.fullscreen;
  o.vsync = cl.vsync;
  std::string error;
  auto backend = engine::GlRenderBackend::Create(o, error);
  if (!backend) {
    std::fprintf(stderr, "tessaro: no window can be opened (%s); --headless runs without one\n",
                 error.c_str());
    return false;
  }
  engine::Debug::Log("Window: " + backend->window().glVersion() + ", " +
                     backend->window().glRenderer() + " (" + backend->window().videoDriver() + ")");
  refreshRate = backend->window().refreshRate();
  engine::QualitySettings::SetVSyncCount(cl.vsync ? 1 : 0);
  engine::RenderSystem::Install(e, std::move(backend));
  e.GetOrAddSystem<engine::InputSystem>(std::make_unique<engine::SdlInput>());
  engine::AudioSystem::Install(e, engine::AudioSettings::FromEnvironment());
  return true;
}

void OpenHeadless(engine::Engine& e, const CommandLine& cl) {
  engine::Screen::SetResolution(cl.width, cl.height);
  engine::RenderSystem::Install(e, nullptr);
  engine::AudioSettings audio;
  audio.output = engine::AudioSettings::Output::Headless;
  engine::AudioSystem::Install(e, audio);
}

}  // namespace

int main(int argc, char** argv) {
  using Clock = std::chrono::steady_clock;
  const auto started = Clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = CommandLine::Parse(args, error);
  if (!cl) {
    std::fprintf(stderr, "tessaro: %s\n\n%s", error.c_str(), CommandLine::Usage());
    return 2;
  }
  if (cl->help) {
    std::fputs(CommandLine::Usage(), stdout);
    return 0;
  }

  if (!cl->dataDir.empty()) engine::Paths::SetPersistentDataPath(cl->dataDir);
  if (!cl->cacheDir.empty()) engine::Paths::SetCachePath(cl->cacheDir);
  if (!cl->contentDir.empty()) engine::ContentFolder::SetRoot(cl->contentDir);
  const std::filesystem::path content = engine::ContentFolder::Root();
  if (!AssetBundleManager::LoadServerSettings(content / "settings.json", &error))
    std::fprintf(stderr, "tessaro: %s\n", error.c_str());
  if (!cl->server.empty()) {
    // The address may name the host or the game's folder on it.
    std::string host = cl->server;
    if (host.ends_with("/Tessaro")) host.resize(host.size() - 8);
    AssetBundleManager::SetServerHost(host);
  }
  // The controller keeps the addresses as its settings; they are set, so it reads no file.
  Tessaro::myServerAndroid = AssetBundleManager::MyServerAndroid();
  Tessaro::myServerIOS = AssetBundleManager::MyServerIOS();

  engine::Debug::SetEchoToStderr(true);
  engine::Random::InitState(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  RegisterGameTypes();  // the game's types and the engine's that its scenes use

  engine::Engine e;
  int refreshRate = 60;
  if (cl->headless) {
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
    OpenHeadless(e, *cl);
  } else if (!OpenWindow(e, *cl, refreshRate)) {
    return 1;
  }

  if (!cl->scene.empty()) {
    e.RegisterScene(0, std::filesystem::path(cl->scene).stem().string(),
                    engine::SceneFile::Builder(cl->scene));
  } else {
    // Scene 0 is the loader, scene 1 the game; a restart of the game loads scene 0 again.
    e.RegisterScene(0, "loader",
                    engine::SceneFile::Builder((content / "scenes/loader.json").string()));
    e.RegisterScene(1, "game", engine::SceneFile::Builder((content / "scenes/game.json").string()));
  }
  if (!e.LoadSceneNow(0, &error)) {
    std::fprintf(stderr, "tessaro: %s\n", error.c_str());
    return 1;
  }
  for (const std::string& m : cl->messages) {
    auto colon = m.rfind(':');
    std::string path = m.substr(0, colon), method = m.substr(colon + 1);
    engine::Node* n = e.activeScene()->FindPath(path);
    if (!n) {
      std::fprintf(stderr, "tessaro: no node at %s\n", path.c_str());
      return 1;
    }
    if (e.SendMessage(n, method) == 0)
      std::fprintf(stderr, "tessaro: %s has no operation %s\n", path.c_str(), method.c_str());
  }

  // How many frames: as asked; a headless run (or a screenshot) is finite by default, a
  // window runs until it is closed.
  const double step = 1.0 / 60.0;
  int frames = -1;
  if (cl->frames >= 0)
    frames = cl->frames;
  else if ((cl->headless && cl->demoStages == 0) || cl->secondsGiven)
    frames = static_cast<int>(cl->seconds / step + 0.5);
  else if (!cl->screenshot.empty())
    frames = 1;
  auto* render = engine::RenderSystem::Current();

  // The demo plays through the scripted input only, as a finger would.
  std::unique_ptr<DemoPlayer> demo;
  if (cl->demoStages > 0) {
    auto& input = engine::InputSystem::UseScripted();
    DemoPlayer::Options o;
    o.stages = cl->demoStages;
    o.language = cl->language;
    o.screenshotDir = cl->screenshotDir;
    o.stopAfterPictures = cl->demoShotsOnly;
    demo = std::make_unique<DemoPlayer>(e, input, o);
  }

  auto last = Clock::now();
  // A scene that cannot be built (a broken content install) ends the program with the
  // reason, instead of leaving the child in front of a loader that never finishes.
  for (int i = 0; (frames < 0 || i < frames) && !e.quitRequested() && e.sceneLoadError().empty();
       ++i) {
    if (quitSignal) break;
    if (!cl->screenshot.empty() && i == frames - 1) render->RequestCapture();
    if (demo) {
      if (demo->finished()) break;
      demo->Tick();
    }
    if (cl->headless) {
      // Without a window there is nothing to wait for: frames run back to back.
      e.Frame(step);
      if (demo) demo->AfterFrame();
      continue;
    }
    const auto now = Clock::now();
    e.Frame(std::chrono::duration<double>(now - last).count());
    if (demo) demo->AfterFrame();
    last = now;
    if (i == 0)
      engine::Debug::Log(
          "First frame shown after " +
          std::to_string(std::chrono::duration<double>(Clock::now() - started).count()) + " s");
    // Frames are paced: with vertical sync to the display's rate, since a swap that does not
    // wait for the display (Xvfb, some drivers) would let the loop spin a core for frames
    // nobody sees; a swap that does wait ends the frame after the due time anyway. Without
    // it, to the application's target frame rate, which also caps the display's.
    const int target = engine::Time::targetFrameRate();
    const int fps = !cl->vsync ? target : target > 0 ? std::min(target, refreshRate) : refreshRate;
    if (fps > 0)
      std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(1.0 / fps)));
  }
  e.ApplicationQuit();

  int status = demo ? demo->exitCode() : 0;
  if (!e.sceneLoadError().empty()) {
    std::fprintf(stderr, "tessaro: %s\n", e.sceneLoadError().c_str());
    return 1;
  }
  if (demo && !demo->finished()) {
    std::fprintf(stderr, "tessaro: the demo ended before it was done\n");
    status = 1;
  }
  if (!cl->screenshot.empty()) {
    std::unique_ptr<engine::Texture> picture = render->TakeCapture();
    if (!picture) {
      std::fprintf(stderr, "tessaro: no frame was drawn for %s\n", cl->screenshot.c_str());
      status = 1;
    } else if (!engine::Graphics::SavePicture(*picture, cl->screenshot, error)) {
      std::fprintf(stderr, "tessaro: %s\n", error.c_str());
      status = 1;
    }
  }
  if (cl->dump) std::cout << engine::SceneFile::Dump(*e.activeScene()).dump(2) << "\n";
  return status;
}
