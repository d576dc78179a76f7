// The rich-text markup of interface texts: <color=...>, <size=N>, <b> and <i>, each closed
// by its own closing tag, nested. Colours are #rgb, #rgba, #rrggbb, #rrggbbaa or a name
// (red, green, blue, white, black, yellow, cyan, magenta, grey, orange, ...). A tag that
// is not well formed, and a closing tag with nothing open to close, stay in the text as
// written; tags left open run to the end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct RichTextRun {
  std::string text;  // UTF-8
  Color color;
  int size = 0;  // font size; 0: the text's own
  bool bold = false;
  bool italic = false;
  friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

class RichText {
 public:
  // Runs of text with one style each; neighbouring runs differ in style.
  static std::vector<RichTextRun> Parse(std::string_view text, const Color& baseColor);
  // The text without its markup.
  static std::string StripTags(std::string_view text);
  // "#f00", "#ff000080", "red"; nothing when it is not a colour.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
