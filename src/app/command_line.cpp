#include "app/command_line.h"

#include <charconv>

namespace {
bool ParseNumber(const std::string& text, double& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

const char* CommandLine::Usage() {
  return "Usage: tessaro [options] [SCENE.json]\n"
         "\n"
         "Runs a scene of the game.\n"
         "\n"
         "Options:\n"
         "  --data-dir DIR       the content data folder (default: data)\n"
         "  --scene FILE         the scene file to run (default: DIR/scenes/demo.json)\n"
         "  --headless           run without a window or sound (the null renderer)\n"
         "  --frames N           quit after N frames\n"
         "  --seconds S          quit after S seconds of game time (headless default 3;\n"
         "                       a window runs until it is closed)\n"
         "  --screenshot FILE    save the last frame as FILE (.png, else JPEG); without\n"
         "                       --frames or --seconds the run is one frame long\n"
         "  --width W, --height H  the window's size in pixels (default 1280 x 720)\n"
         "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)\n"
         "  --no-vsync           do not wait for the display between frames\n"
         "  --send PATH:METHOD   after loading, send METHOD to the node at PATH\n"
         "  --dump               print the scene as JSON when the run ends\n"
         "  --help               show this text\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    if (a == "--help" || a == "-h") {
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--dump") {
      cl.dump = true;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--no-vsync") {
      cl.vsync = false;
    } else if (a == "--screenshot") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      cl.screenshot = *v;
    } else if (a == "--width" || a == "--height") {
      const std::string* v = value("a number of pixels");
      if (!v) return std::nullopt;
      double n = 0;
      if (!ParseNumber(*v, n) || n < 1 || n > 16384) {
        error = a + " needs a size in pixels, got '" + *v + "'";
        return std::nullopt;
      }
      (a == "--width" ? cl.width : cl.height) = static_cast<int>(n);
    } else if (a == "--data-dir") {
      const std::string* v = value("a folder");
      if (!v) return std::nullopt;
      cl.dataDir = *v;
    } else if (a == "--scene") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      cl.scene = *v;
    } else if (a == "--send") {
      const std::string* v = value("PATH:METHOD");
      if (!v) return std::nullopt;
      if (v->find(':') == std::string::npos) {
        error = "--send needs PATH:METHOD, got '" + *v + "'";
        return std::nullopt;
      }
      cl.messages.push_back(*v);
    } else if (a == "--frames" || a == "--seconds") {
      const std::string* v = value("a number");
      if (!v) return std::nullopt;
      double n = 0;
      if (!ParseNumber(*v, n) || n < 0) {
        error = a + " needs a non-negative number, got '" + *v + "'";
        return std::nullopt;
      }
      if (a == "--frames") {
        cl.frames = static_cast<int>(n);
      } else {
        cl.seconds = n;
        cl.secondsGiven = true;
      }
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      cl.scene = a;
    }
  }
  if (cl.scene.empty()) cl.scene = cl.dataDir + "/scenes/demo.json";
  return cl;
}
