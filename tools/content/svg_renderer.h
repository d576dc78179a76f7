// Draws SVG documents into PNG files with rsvg-convert (librsvg), which keeps the emoji
// and flags crisp at any size.
#pragma once

#include <filesystem>
#include <string>

namespace contentgen {

class SvgRenderer {
 public:
  // Writes `svg` to `workFile` and draws it into `png` at width x height pixels with a
  // transparent background.
  static bool Render(const std::string& svg, const std::filesystem::path& workFile,
                     const std::filesystem::path& png, int width, int height, std::string& error);
  static bool RenderFile(const std::filesystem::path& svgFile, const std::filesystem::path& png,
                         int width, int height, std::string& error);
};

}  // namespace contentgen
