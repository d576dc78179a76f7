// The SVG emoji set the word pictures are drawn from: an Iconify JSON file (the npm
// package @iconify-json/noto), where each icon is an SVG body on a shared view box and
// aliases point at other icons, possibly mirrored or turned.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace contentgen {

class IconSet {
 public:
  // Nothing, with `error` set, when the file cannot be read or is not an icon set.
  static std::unique_ptr<IconSet> Load(const std::filesystem::path& file, std::string& error);

  bool Has(const std::string& name) const;
  // A complete SVG document of the icon drawn at size x size pixels; empty with `error`
  // set for an unknown icon.
  std::string Svg(const std::string& name, int size, std::string& error) const;

 private:
  struct Icon {
    std::string body;
    double left = 0, top = 0, width = 0, height = 0;
  };
  struct Alias {
    std::string parent;
    bool hFlip = false, vFlip = false;
    int rotate = 0;  // quarter turns
  };
  std::map<std::string, Icon> icons_;
  std::map<std::string, Alias> aliases_;
};

}  // namespace contentgen
