#pragma once

#include <string_view>

#include "util/xml_node.h"

// A small, forgiving reader for the game's own XML files (levels, word lists, settings).
// It never rejects input: declarations and comments are skipped, CDATA is read as text, and
// broken or unbalanced markup still yields a tree, so a hand-edited file loads as far as it
// can be made sense of. It is not a conforming XML parser:
//   - entities are not decoded and closing tags are not matched against the open element;
//   - attribute values must be quoted (either quote closes either kind); an unquoted value
//     is read as "";
//   - "<a/>" opens an element named "a/"; write "<a />" for an empty element;
//   - only the plain space separates names and attributes inside a tag;
//   - text after the last tag is dropped.
// A closing tag with no open element leaves the root current.
class XMLParser {
 public:
  static constexpr char LT = '<';
  static constexpr char GT = '>';
  static constexpr char SPACE = ' ';
  static constexpr char QUOTE = '"';
  static constexpr char QUOTE2 = '\'';
  static constexpr char SLASH = '/';
  static constexpr char QMARK = '?';
  static constexpr char EQUALS = '=';
  static constexpr char EXCLAMATION = '!';
  static constexpr char DASH = '-';
  static constexpr char SQR = ']';

  // Reads `content` into a tree; the returned root has "_text" but no "_name".
  XMLNode Parse(std::string_view content) const;
};
