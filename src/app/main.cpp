// tessaro: the desktop player. Loads a scene file and runs it frame by frame.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "game/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"

int main(int argc, char** argv) {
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

  engine::Debug::SetEchoToStderr(true);
  engine::Random::InitState(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  RegisterGameTypes();

  engine::Engine e;
  e.RegisterScene(0, std::filesystem::path(cl->scene).stem().string(),
                  engine::SceneFile::Builder(cl->scene));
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

  // Without a window there is nothing to wait for: frames run back to back on a fixed step.
  const double dt = 1.0 / 60.0;
  const int frames = cl->frames >= 0 ? cl->frames : static_cast<int>(cl->seconds / dt + 0.5);
  for (int i = 0; i < frames && !e.quitRequested(); ++i) e.Frame(dt);
  e.ApplicationQuit();
  if (cl->dump) std::cout << engine::SceneFile::Dump(*e.activeScene()).dump(2) << "\n";
  return 0;
}
