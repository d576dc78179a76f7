/*
 * Turns the program's arguments into a CommandLine, or into an error message for the user. Parse
 * goes through the list once from left to right, starting at its first element, so the program's
 * name must not be in it. Options overwrite the defaults set in the struct, and a repeated value
 * replaces the earlier one, except for --send, which collects. The small helpers check a text's
 * form before it is stored; whether a folder, file or language exists is not looked at here. A
 * rule that ties two options together is checked after the loop, so their order does not matter.
 */
#include "app/command_line.h"

#include <charconv>

namespace {

// The whole text must be a number: "12abc" stops at the 'a', short of the end, and is refused, as
// is an empty text. from_chars ignores the locale, so "0.5" reads the same where a comma is the
// decimal sign.
bool ParseNumber(const std::string& text, double& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// As ParseNumber, for whole numbers; a value too large for int is refused too. `out` may already
// hold 12 when "12abc" is refused, so callers parse into a local first.
bool ParseInt(const std::string& text, int& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// "1280x720" -> width and height, each 1..16384.
bool ParseWindow(const std::string& text, int& width, int& height) {
  // Splits at the first 'x'. In "1280x720x2" the second part is "720x2", which ParseInt refuses; a
  // missing number on either side fails the same way.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  int w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), w) || !ParseInt(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  // Written after all the checks, so a refused size leaves the caller's values as they were.
  width = w;
  height = h;
  return true;
}

// Accepts two ASCII letters of either case. The size counts bytes, so one accented letter in UTF-8
// has the right length but fails the range test.
bool IsLanguageCode(const std::string& code) {
  if (code.size() != 2) return false;
  for (char c : code)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

}  // namespace

// Written by hand apart from Parse: a new option or a changed default, such as 1280x720, has to be
// entered here as well.
const char* CommandLine::Usage() {
  return "Usage: tessaro [options]\n"
         "\n"
         "Tessaro, a word-building game for young children.\n"
         "\n"
         "Options:\n"
         "  --server URL         the content server's base address (default: the one in\n"
         "                       data/settings.json)\n"
         "  --data-dir DIR       where progress, settings, the log and screenshots are kept\n"
         "                       (default: $XDG_DATA_HOME/tessaro)\n"
         "  --cache-dir DIR      where downloaded bundles are kept (default:\n"
         "                       $XDG_CACHE_HOME/tessaro)\n"
         "  --language CODE      pre-select this language on the language chooser\n"
         "  --headless           run without a window or sound\n"
         "  --demo [STAGES]      the game plays itself through STAGES stages (default 1)\n"
         "                       and prints what happens\n"
         "  --screenshot-dir DIR the demo saves pictures of the menu, a word and a success\n"
         "  --demo-shots-only    the demo stops once those three pictures are saved\n"
         "                       (implies --demo; needs --screenshot-dir)\n"
         "  --window WxH         the window's size in pixels (default 1280x720)\n"
         "  --fullscreen         start in fullscreen (F11 or Alt+Enter toggles it)\n"
         "  --help               show this text\n"
         "\n"
         "For working on content:\n"
         "  --content-dir DIR    the game's data files (scenes, languages, settings)\n"
         "  --scene FILE         run this one scene file instead of the game\n"
         "  --frames N, --seconds S  quit after N frames or S seconds of game time\n"
         "  --screenshot FILE    save the last frame as FILE (.png, else JPEG)\n"
         "  --send PATH:METHOD   after loading, send METHOD to the node at PATH\n"
         "  --dump               print the scene as JSON when the run ends\n"
         "  --no-vsync           do not wait for the display between frames\n"
         "\n"
         "Escape is the Back key.\n";
}

std::optional<CommandLine> CommandLine::Parse(const std::vector<std::string>& args,
                                              std::string& error) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the argument after the option and moves `i` onto it, so the loop's own step goes on to
    // the next option. `a` was bound before the move and still names the option in messages
    // written afterwards. Null means the list ended, with `error` already set.
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = a + " needs " + what;
        return nullptr;
      }
      return &args[++i];
    };
    auto folder = [&](std::string& out) {
      const std::string* v = value("a folder");
      if (!v) return false;
      out = *v;
      return true;
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after this, so a bad argument later in the list still ends in an error;
      // acting on the flag is left to the caller.
      cl.help = true;
    } else if (a == "--headless") {
      cl.headless = true;
    } else if (a == "--dump") {
      cl.dump = true;
    } else if (a == "--fullscreen") {
      cl.fullscreen = true;
    } else if (a == "--no-vsync") {
      cl.vsync = false;
    } else if (a == "--demo-shots-only") {
      cl.demoShotsOnly = true;
      // Keeps a count already given: "--demo 5 --demo-shots-only" stays at 5.
      if (cl.demoStages == 0) cl.demoStages = 1;
    } else if (a == "--server") {
      const std::string* v = value("an address");
      if (!v) return std::nullopt;
      // rfind from position 0 can match at the very start only, which makes this a test for the
      // prefix.
      if (v->rfind("https://", 0) != 0 && v->rfind("http://", 0) != 0) {
        error = "--server needs an http:// or https:// address, got '" + *v + "'";
        return std::nullopt;
      }
      // Trailing slashes are then cut, so a base address is stored alike with or without one.
      cl.server = *v;
      while (cl.server.size() > 1 && cl.server.back() == '/') cl.server.pop_back();
    } else if (a == "--data-dir") {
      if (!folder(cl.dataDir)) return std::nullopt;
    } else if (a == "--cache-dir") {
      if (!folder(cl.cacheDir)) return std::nullopt;
    } else if (a == "--content-dir") {
      if (!folder(cl.contentDir)) return std::nullopt;
    } else if (a == "--screenshot-dir") {
      if (!folder(cl.screenshotDir)) return std::nullopt;
    } else if (a == "--language") {
      const std::string* v = value("a language code");
      if (!v) return std::nullopt;
      if (!IsLanguageCode(*v)) {
        error = "--language needs a two-letter code such as PL, got '" + *v + "'";
        return std::nullopt;
      }
      cl.language.clear();
      // Stored in capitals: 'p' is 112 and becomes 80, 'P', so "pl" and "PL" give the same code.
      // IsLanguageCode has already ruled out anything but ASCII letters.
      for (char c : *v) cl.language += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    } else if (a == "--demo") {
      cl.demoStages = 1;
      // The count is optional: only a number right after --demo is taken as one.
      if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
        int n = 0;
        if (!ParseInt(args[i + 1], n) || n < 1 || n > 100) {
          error = "--demo takes a number of stages from 1 to 100, got '" + args[i + 1] + "'";
          return std::nullopt;
        }
        cl.demoStages = n;
        ++i;
      }
    } else if (a == "--window") {
      const std::string* v = value("a size WxH");
      if (!v) return std::nullopt;
      if (!ParseWindow(*v, cl.width, cl.height)) {
        error = "--window needs a size such as 1280x720, got '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      const std::string* v = value("a file");
      if (!v) return std::nullopt;
      cl.screenshot = *v;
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
      // Kept whole, colon included, and in the order given.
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
        // The fraction is dropped: "--frames 2.9" runs 2 frames.
        cl.frames = static_cast<int>(n);
      } else {
        cl.seconds = n;
        // Tells a given "--seconds 3" from the default, which is also 3.
        cl.secondsGiven = true;
      }
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  if (cl.demoShotsOnly && cl.screenshotDir.empty()) {
    error = "--demo-shots-only needs --screenshot-dir for the pictures";
    return std::nullopt;
  }
  return cl;
}
