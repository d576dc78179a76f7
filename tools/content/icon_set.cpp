/*
 * Turns a JSON icon collection into two maps, drawable bodies and aliases, and builds a standalone
 * SVG document from them on request. Load fills both maps and nothing here changes them
 * afterwards; entries without a usable body or parent are skipped, so a later lookup reports them
 * as unknown. Svg walks from a name through the alias map to a body, then wraps the body in the
 * transform gathered on the way.
 */
#include "icon_set.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace contentgen {

std::unique_ptr<IconSet> IconSet::Load(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be read (run scripts/setup, which installs the npm package)";
    return nullptr;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    error = file.string() + " is not valid JSON: " + e.what();
    return nullptr;
  }
  if (!j.is_object() || !j.contains("icons") || !j["icons"].is_object()) {
    error = file.string() + " is not an icon set (no \"icons\")";
    return nullptr;
  }
  auto set = std::unique_ptr<IconSet>(new IconSet());
  // File-level measures stand in for icons that leave theirs out; with neither given, an icon gets
  // a 16 x 16 box at the origin.
  const double defW = j.value("width", 16.0), defH = j.value("height", 16.0);
  const double defL = j.value("left", 0.0), defT = j.value("top", 0.0);
  for (auto it = j["icons"].begin(); it != j["icons"].end(); ++it) {
    const auto& v = it.value();
    if (!v.is_object() || !v.contains("body") || !v["body"].is_string()) continue;
    Icon icon;
    icon.body = v["body"].get<std::string>();
    icon.width = v.value("width", defW);
    icon.height = v.value("height", defH);
    icon.left = v.value("left", defL);
    icon.top = v.value("top", defT);
    set->icons_[it.key()] = std::move(icon);
  }
  if (j.contains("aliases") && j["aliases"].is_object()) {
    for (auto it = j["aliases"].begin(); it != j["aliases"].end(); ++it) {
      const auto& v = it.value();
      if (!v.is_object() || !v.contains("parent") || !v["parent"].is_string()) continue;
      Alias a;
      a.parent = v["parent"].get<std::string>();
      a.hFlip = v.value("hFlip", false);
      a.vFlip = v.value("vFlip", false);
      a.rotate = v.value("rotate", 0);
      set->aliases_[it.key()] = std::move(a);
    }
  }
  return set;
}

bool IconSet::Has(const std::string& name) const {
  // Looks at the name alone; whether an alias really leads to an icon is settled in Svg.
  return icons_.count(name) > 0 || aliases_.count(name) > 0;
}

std::string IconSet::Svg(const std::string& name, int size, std::string& error) const {
  // Follow aliases to the icon, gathering their mirrorings and turns.
  std::string n = name;
  bool hFlip = false, vFlip = false;
  int rotate = 0;
  // Eight steps at most, so aliases that point at each other end in the lookup error below instead
  // of looping for ever.
  for (int depth = 0; depth < 8 && !icons_.count(n); ++depth) {
    auto a = aliases_.find(n);
    if (a == aliases_.end()) break;
    // Exclusive or, because two mirrorings along the same axis cancel out.
    hFlip ^= a->second.hFlip;
    vFlip ^= a->second.vFlip;
    rotate += a->second.rotate;
    n = a->second.parent;
  }
  auto it = icons_.find(n);
  if (it == icons_.end()) {
    error = "the icon set has no icon \"" + name + "\"";
    return {};
  }
  const Icon& icon = it->second;
  const double cx = icon.left + icon.width / 2, cy = icon.top + icon.height / 2;
  std::ostringstream transform;
  // Whole turns drop out: five quarter turns leave 5 % 4 = 1, written as 90 degrees.
  if (rotate % 4) transform << "rotate(" << (rotate % 4) * 90 << " " << cx << " " << cy << ") ";
  if (hFlip || vFlip) {
    // SVG applies the rightmost step first: move the centre to the origin, mirror, move back. With
    // cx = 8, a point at x = 3 lands on 13.
    transform << "translate(" << cx << " " << cy << ") scale(" << (hFlip ? -1 : 1) << " "
              << (vFlip ? -1 : 1) << ") translate(" << -cx << " " << -cy << ")";
  }
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      << " width=\"" << size << "\" height=\"" << size << "\" viewBox=\"" << icon.left << " "
      << icon.top << " " << icon.width << " " << icon.height << "\">";
  if (transform.str().empty()) {
    svg << icon.body;
  } else {
    svg << "<g transform=\"" << transform.str() << "\">" << icon.body << "</g>";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace contentgen
