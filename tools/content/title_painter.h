// The pictures around the game: the title picture of each language ("TESSARO" in letter
// tiles over the language's subtitle), the stills of the in-house advert, and the
// sample sheet of the content for the documentation.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content_data.h"
#include "image.h"

namespace contentgen {

class TitlePainter {
 public:
  // The subtitles' and stills' font, under the letter styles' font folder.
  static constexpr const char* kTextFont = "dejavu/DejaVuSans-Bold.ttf";
  // 1024 x 512, transparent around the tiles and the subtitle.
  static bool PaintTitle(const ContentData& data, const std::string& subtitle,
                         const std::filesystem::path& out, std::string& error);
  // 512 x 512: the studio's logo on the loader's company board, the word `name` in letter
  // tiles on a round badge over `line`.
  static bool PaintStudioLogo(const ContentData& data, const std::string& name,
                              const std::string& line, const std::filesystem::path& out,
                              std::string& error);
  // 1024 x 576: the advert's name and line over a sky with a few pictures from the emoji set.
  static bool PaintAdvertStill(const ContentData& data, const ContentData::TitleTexts& texts,
                               const std::filesystem::path& work, const std::filesystem::path& out,
                               std::string& error);
  struct SampleItem {
    Image picture;
    std::string caption;
  };
  // The items side by side on a light card, each with its caption under it.
  static bool PaintSampleSheet(const ContentData& data, const std::vector<SampleItem>& items,
                               const std::filesystem::path& out, std::string& error);
};

}  // namespace contentgen
