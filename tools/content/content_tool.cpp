/*
 * Turns a command line into one of three jobs and the outcome into an exit code: checking the
 * data, building the content, or drawing a sample sheet from content already built. Run parses the
 * arguments into an Args that the commands look their options up in, and the repository folder is
 * resolved by one shared rule. Check and Sample load the data and do their work here, while build
 * only fills in the options and hands over to ContentGenerator. Data problems gather in a
 * ProblemList; failures while sampling travel through one error string that the lambdas share.
 */
#include "content_tool.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "content_checker.h"
#include "content_data.h"
#include "content_generator.h"
#include "image.h"
#include "title_painter.h"

namespace contentgen {

namespace fs = std::filesystem;

namespace {

// Option names are kept without their leading dashes, so "--out" is looked up as "out".
struct Args {
  std::string command;
  std::map<std::string, std::string> options;
};

// "--name value" pairs after the command; false for anything else.
bool Parse(const std::vector<std::string>& args, Args& out, std::string& error) {
  if (args.empty()) {
    error = "no command";
    return false;
  }
  out.command = args[0];
  // Steps by two, name then value: in {"build", "--out", "x"} index 1 is the name and 2 the value,
  // while {"build", "--out"} fails because index 2 is past the end. A repeated option keeps its
  // last value.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    if (!args[i].starts_with("--") || i + 1 >= args.size()) {
      error = "expected --option value, got \"" + args[i] + "\"";
      return false;
    }
    out.options[args[i].substr(2)] = args[i + 1];
  }
  return true;
}

fs::path Root(const Args& a) {
  if (a.options.count("root")) return a.options.at("root");
  if (const char* env = std::getenv("TESSARO_SOURCE_DIR")) return env;
  return fs::current_path();
}

// The checks add to the list that loading started, so findings are printed together. One error
// from any of these steps gives exit code 1; warnings are counted but leave it at 0.
int Check(const Args& a, std::ostream& out) {
  ProblemList problems;
  const ContentData data = ContentData::Load(Root(a), problems);
  ContentChecker::CheckData(data, problems);
  if (a.options.count("content"))
    ContentChecker::CheckContent(data, a.options.at("content"), problems, &out);
  problems.Print(out);
  out << "content check: " << problems.errorCount() << " errors, " << problems.warningCount()
      << " warnings (" << data.languages.size() << " languages, " << data.stages.size() << " stages"
      << (a.options.count("content") ? ", generated files included" : ", data only") << ")\n";
  return problems.HasErrors() ? 1 : 0;
}

int Sample(const Args& a, std::ostream& out, std::ostream& err) {
  if (!a.options.count("content") || !a.options.count("out")) {
    err << "sample needs --content DIR and --out FILE\n";
    return 2;
  }
  ProblemList problems;
  const ContentData data = ContentData::Load(Root(a), problems);
  const fs::path c = a.options.at("content");
  std::string error;
  auto picture = [&](const fs::path& file) -> std::optional<Image> {
    auto img = Image::ReadPng(file, error);
    if (!img) error = file.string() + " " + error;
    return img;
  };
  // A word-panel tile, cut out of its style's atlas.
  auto tile = [&](const std::string& style, const std::string& name) -> std::optional<Image> {
    auto atlas = picture(c / "bundles/sprites" / (style + ".png"));
    if (!atlas) return std::nullopt;
    std::ifstream in(c / "bundles/sprites" / (style + ".atlas.json"));
    try {
      // A file that could not be opened also ends in the handler below, because parsing an
      // unreadable stream throws a parse error, just as a missing key or a wrong type throws a
      // json exception.
      const nlohmann::json doc = nlohmann::json::parse(in);
      for (const auto& s : doc.at("sprites")) {
        if (s.at("name") != name) continue;
        const auto& r = s.at("rect");
        const int w = r[2], h = r[3];
        // The atlas file counts y from the bottom edge, Crop from the top. In an atlas 384 high, a
        // 128 high tile with y 256 starts at 384 - 256 - 128 = 0, the top row.
        return atlas->Crop(r[0], atlas->height() - static_cast<int>(r[1]) - h, w, h);
      }
    } catch (const nlohmann::json::exception& e) {
      error = e.what();
      return std::nullopt;
    }
    error = style + ".atlas.json has no " + name;
    return std::nullopt;
  };
  std::vector<TitlePainter::SampleItem> items;
  // The pictures are all loaded while this list is built; one that failed is an empty optional,
  // and the loop below then returns 1 before anything is drawn.
  const std::vector<std::pair<std::optional<Image>, std::string>> wanted = {
      {picture(c / "bundles/obrazki/lion.png"), "obrazki: lion"},
      {picture(c / "bundles/obrazki/polar-bear.png"), "obrazki: polar-bear"},
      {tile("malina", "malina_Ż"), "sprites: malina_Ż"},
      {tile("kosmos", "kosmos_ñ"), "sprites: kosmos_ñ"},
      {picture(c / "bundles/textures/trawa_Ą.png"), "textures: trawa_Ą"},
      {picture(c / "bundles/textures/drewno_ł.png"), "textures: drewno_ł"},
  };
  for (const auto& [img, caption] : wanted) {
    if (!img) {
      err << "sample: " << error << "\n";
      return 1;
    }
    items.push_back({*img, caption});
  }
  if (!TitlePainter::PaintSampleSheet(data, items, a.options.at("out"), error)) {
    err << "sample: " << error << "\n";
    return 1;
  }
  out << "sample: wrote " << a.options.at("out") << "\n";
  return 0;
}

}  // namespace

const char* ContentTool::Usage() {
  return "usage: tessaro-content build --root DIR --out DIR [--bundle-tool FILE] [--jobs N]\n"
         "       tessaro-content check --root DIR [--content DIR]\n"
         "       tessaro-content sample --root DIR --content DIR --out FILE\n"
         "\n"
         "build   makes the game's content from the repository DIR into the content folder\n"
         "        (bundles, resources, server); only what changed is made again\n"
         "check   checks the data, and with --content the generated files too; prints each\n"
         "        problem as \"error: <file>: <entry>: <reason>\" and exits 1 on any error\n"
         "sample  draws a few pictures, letter tiles and cube faces side by side\n"
         "\n"
         "--root defaults to $TESSARO_SOURCE_DIR, then the current folder.\n";
}

int ContentTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Tested before Parse, which would take "--help" for a command name and end in the
  // unknown-command error with code 2.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    out << Usage();
    return 0;
  }
  Args a;
  std::string error;
  if (!Parse(args, a, error)) {
    err << "tessaro-content: " << error << "\n\n" << Usage();
    return 2;
  }
  if (a.command == "check") return Check(a, out);
  if (a.command == "sample") return Sample(a, out, err);
  if (a.command == "build") {
    if (!a.options.count("out")) {
      err << "build needs --out DIR\n";
      return 2;
    }
    ContentGenerator::Options o;
    o.root = Root(a);
    o.out = fs::absolute(a.options.at("out"));
    if (a.options.count("bundle-tool")) o.bundleTool = a.options.at("bundle-tool");
    // atoi gives 0 for text that is no number, and 0 means one job per processor.
    if (a.options.count("jobs")) o.jobs = std::atoi(a.options.at("jobs").c_str());
    std::error_code ec;
    // With an error_code a failed lookup leaves the path empty instead of throwing.
    o.self = fs::read_symlink("/proc/self/exe", ec);
    return ContentGenerator::Run(o, out);
  }
  err << "tessaro-content: unknown command \"" << a.command << "\"\n\n" << Usage();
  return 2;
}

}  // namespace contentgen
