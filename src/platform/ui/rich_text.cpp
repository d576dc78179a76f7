/*
 * Splits marked-up text into styled runs in one pass from left to right. Parse hands each '<' to
 * ReadTag; a recognised tag changes the open styles, and anything else is copied as ordinary text.
 * Colours and sizes are kept on stacks, bold and italic as depth counts, and the current run is
 * closed when the resulting style changes. StripTags runs the same parser and joins the texts, so
 * both agree on what counts as a tag.
 */
#include "platform/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {

namespace {

struct Named {
  const char* name;
  Color color;
};
// ParseColor lower-cases its input before comparing, so a name added here must be in lower case or
// it will not be found.
constexpr Named kNames[] = {
    {"red", {1, 0, 0, 1}},           {"green", {0, 0.5f, 0, 1}},
    {"lime", {0, 1, 0, 1}},          {"blue", {0, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},
    {"yellow", {1, 1, 0, 1}},        {"cyan", {0, 1, 1, 1}},
    {"aqua", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"orange", {1, 0.647f, 0, 1}},   {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},  {"silver", {0.753f, 0.753f, 0.753f, 1}},
    {"navy", {0, 0, 0.5f, 1}},       {"teal", {0, 0.5f, 0.5f, 1}},
    {"olive", {0.5f, 0.5f, 0, 1}},   {"maroon", {0.5f, 0, 0, 1}},
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

enum class TagKind { Color, Size, Bold, Italic };

struct Tag {
  TagKind kind;
  bool closing = false;
  Color color;
  int size = 0;
  std::size_t length = 0;  // characters of the tag, '<' to '>'
};

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// A tag starting at text[at] == '<', or nothing when it is not one we know.
std::optional<Tag> ReadTag(std::string_view text, std::size_t at) {
  // Takes the nearest '>', even past another '<'. In "a < b <b>" the first '<' gives the body " b
  // <b", which matches no tag, so that '<' stays text and the real tag is found when the scan gets
  // there.
  const std::size_t end = text.find('>', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(at + 1, end - at - 1);
  Tag tag;
  tag.length = end - at + 1;
  if (!body.empty() && body.front() == '/') {
    tag.closing = true;
    body.remove_prefix(1);
  }
  std::string_view name = body, value;
  const std::size_t eq = body.find('=');
  if (eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = Unquote(body.substr(eq + 1));
  }
  // A closing tag takes no value, so "</color=red>" is left as text. Tag names, unlike colour
  // names, are matched with their case.
  if (tag.closing && eq != std::string_view::npos) return std::nullopt;
  if (name == "b" || name == "i") {
    if (eq != std::string_view::npos) return std::nullopt;
    tag.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
    return tag;
  }
  if (name == "color") {
    tag.kind = TagKind::Color;
    if (tag.closing) return tag;
    auto c = RichText::ParseColor(value);
    if (!c) return std::nullopt;
    tag.color = *c;
    return tag;
  }
  if (name == "size") {
    tag.kind = TagKind::Size;
    if (tag.closing) return tag;
    int n = 0;
    // A missing value, one that does not start with a number, and one too large for int all come
    // back as an error here. On success p points just past the digits, so the remainder can be
    // checked below.
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || n <= 0) return std::nullopt;
    // "30px" is the same size as "30".
    std::string_view rest(p, static_cast<std::size_t>(value.data() + value.size() - p));
    if (!rest.empty() && rest != "px") return std::nullopt;
    tag.size = n;
    return tag;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view v) {
  if (!v.empty() && v.front() == '#') {
    std::string_view hex = v.substr(1);
    // Checking all the digits first means the arithmetic below does not meet HexDigit's -1.
    for (char c : hex)
      if (HexDigit(c) < 0) return std::nullopt;
    auto at = [&](std::size_t i) { return HexDigit(hex[i]); };
    if (hex.size() == 3 || hex.size() == 4) {
      // #rgb is #rrggbb: each digit stands for itself twice.
      float ch[4] = {1, 1, 1, 1};
      // Multiplying by 17 doubles the digit: 8 becomes 136, which is hex 88. Alpha keeps its
      // initial 1 when there is no fourth digit.
      for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = at(i) * 17 / 255.0f;
      return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    if (hex.size() == 6 || hex.size() == 8) {
      float ch[4] = {1, 1, 1, 1};
      // Two digits for each channel: in "#ff000080" the last pair is 8 * 16 + 0 = 128, an alpha of
      // about 0.5.
      for (std::size_t i = 0; i < hex.size() / 2; ++i)
        ch[i] = (at(2 * i) * 16 + at(2 * i + 1)) / 255.0f;
      return Color(ch[0], ch[1], ch[2], ch[3]);
    }
    return std::nullopt;
  }
  std::string lower(v);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const Named& n : kNames)
    if (lower == n.name) return n.color;
  return std::nullopt;
}

std::vector<RichTextRun> RichText::Parse(std::string_view text, const Color& baseColor) {
  std::vector<RichTextRun> runs;
  // Separate stacks for each kind let a closing tag bring back the enclosing value, and let tags
  // of different kinds overlap, as in "<b><i>x</b></i>".
  std::vector<Color> colors;
  std::vector<int> sizes;
  int bold = 0, italic = 0;
  RichTextRun current;
  current.color = baseColor;
  auto style = [&] {
    RichTextRun r;
    r.color = colors.empty() ? baseColor : colors.back();
    // Size 0 stands for no open size tag; ReadTag rejects sizes of 0 and below, so a tag cannot
    // produce it.
    r.size = sizes.empty() ? 0 : sizes.back();
    r.bold = bold > 0;
    r.italic = italic > 0;
    return r;
  };
  auto flush = [&] {
    // Nothing is stored for an empty run, so tags at the very start or directly after one another
    // leave no empty entries.
    if (current.text.empty()) return;
    runs.push_back(current);
    current.text.clear();
  };
  auto restyle = [&] {
    RichTextRun next = style();
    if (next.color == current.color && next.size == current.size && next.bold == current.bold &&
        next.italic == current.italic)
      return;
    // The text gathered so far belongs to the old style, so it has to be stored before current is
    // replaced.
    flush();
    next.text.clear();
    current = next;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (auto tag = ReadTag(text, i)) {
        bool applied = true;
        switch (tag->kind) {
          case TagKind::Color:
            if (!tag->closing)
              colors.push_back(tag->color);
            else if (!colors.empty())
              colors.pop_back();
            else
              applied = false;
            break;
          case TagKind::Size:
            if (!tag->closing)
              sizes.push_back(tag->size);
            else if (!sizes.empty())
              sizes.pop_back();
            else
              applied = false;
            break;
          case TagKind::Bold:
            if (!tag->closing)
              ++bold;
            else if (bold > 0)
              --bold;
            else
              applied = false;
            break;
          case TagKind::Italic:
            if (!tag->closing)
              ++italic;
            else if (italic > 0)
              --italic;
            else
              applied = false;
            break;
        }
        // A closing tag with nothing open is not skipped: control falls through, its '<' is
        // copied, and the rest follows as plain characters.
        if (applied) {
          i += tag->length;
          restyle();
          continue;
        }
      }
    }
    // Copies one byte at a time. UTF-8 sequences come through whole, because '<' and '>' do not
    // occur as bytes inside them.
    current.text.push_back(text[i]);
    ++i;
  }
  // The last run has no style change after it to store it.
  flush();
  return runs;
}

std::string RichText::StripTags(std::string_view text) {
  std::string out;
  // The base colour does not affect the text, so any would do.
  for (const RichTextRun& r : Parse(text, Color::White())) out += r.text;
  return out;
}

}  // namespace engine
