/*
 * Render saves the SVG text to a work file and passes it to RenderFile, which runs rsvg-convert
 * through ProcessRunner and waits for it to finish. On failure both return false with the reason
 * in error; the work file is left in place either way.
 */
#include "svg_renderer.h"

#include <fstream>

#include "process_runner.h"

namespace contentgen {

bool SvgRenderer::Render(const std::string& svg, const std::filesystem::path& workFile,
                         const std::filesystem::path& png, int width, int height,
                         std::string& error) {
  std::error_code ec;
  // The result in ec is not checked: if the folder could not be made, opening the file below fails
  // and reports it.
  std::filesystem::create_directories(workFile.parent_path(), ec);
  {
    // The stream lives only in this block, so the text is flushed and the file closed before
    // rsvg-convert opens it.
    std::ofstream out(workFile, std::ios::binary | std::ios::trunc);
    if (!out || !(out << svg)) {
      error = workFile.string() + " cannot be written";
      return false;
    }
  }
  return RenderFile(workFile, png, width, height, error);
}

bool SvgRenderer::RenderFile(const std::filesystem::path& svgFile, const std::filesystem::path& png,
                             int width, int height, std::string& error) {
  const std::vector<std::string> argv = {"rsvg-convert",
                                         "-w",
                                         std::to_string(width),
                                         "-h",
                                         std::to_string(height),
                                         "-f",
                                         "png",
                                         "-o",
                                         png.string(),
                                         svgFile.string()};
  const auto r = ProcessRunner::Run(argv);
  if (!r.ok()) {
    error = ProcessRunner::Describe(argv) + " failed: " + r.output;
    return false;
  }
  return true;
}

}  // namespace contentgen
