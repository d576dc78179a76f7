#include "util/xml_parser.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Stands in for the characters before the start and past the end of the content, so the
// look-ahead and look-behind below need no bounds checks of their own.
constexpr char kOutside = '~';

constexpr std::string_view kCDataStart = "<![CDATA[";

struct ReadState {
  bool inInstruction = false;  // <? ... ?>
  bool inComment = false;      // <! ... -->
  bool inCData = false;        // <![CDATA[ ... ]]>
  bool inTag = false;          // between '<' and '>'
  bool readingTagName = false;
  bool readingAttributeName = false;
  bool readingAttributeValue = false;
  bool inQuotes = false;
  std::string text;
  std::string tagName;
  std::string attributeName;
  std::string attributeValue;
};

}  // namespace

XMLNode XMLParser::Parse(std::string_view content) const {
  XMLNode root;
  root.Set(XMLNode::kText, std::string());
  if (content.empty()) return root;

  // The open elements are the current node's ancestors, root first. Every child lives in
  // its own allocation (see XMLNodeList), so these pointers survive later appends.
  std::vector<XMLNode*> open;
  XMLNode* current = &root;
  ReadState s;

  const std::size_t length = content.size();
  auto at = [&](std::size_t i) { return i < length ? content[i] : kOutside; };

  auto flushText = [&] {
    if (s.text.empty()) return;
    current->AppendText(s.text);
    s.text.clear();
  };
  // Closes the current element; with none open (a stray closing tag) the root stays current.
  auto closeElement = [&] {
    if (open.empty()) return;
    current = open.back();
    open.pop_back();
  };
  auto storeAttribute = [&](XMLValue value) {
    std::string key(1, XMLNode::kAttributePrefix);
    key += s.attributeName;
    current->Set(key, std::move(value));
  };
  auto endTag = [&] {
    s.inTag = false;
    s.readingAttributeName = false;
    s.readingAttributeValue = false;
    s.inQuotes = false;
    s.attributeName.clear();
    s.attributeValue.clear();
  };
  auto endTagName = [&] {
    s.readingTagName = false;
    flushText();
    if (s.tagName.front() == SLASH) {
      closeElement();
    } else {
      XMLNode child;
      child.Set(XMLNode::kText, std::string());
      child.Set(XMLNode::kName, s.tagName);
      XMLNode& added = current->ListFor(s.tagName).Push(std::move(child));
      open.push_back(current);
      current = &added;
    }
    s.tagName.clear();
  };

  for (std::size_t i = 0; i < length; ++i) {
    const char c = content[i];
    const char next = at(i + 1);
    const char afterNext = at(i + 2);
    const char previous = i == 0 ? kOutside : content[i - 1];

    if (s.inInstruction) {
      if (c == QMARK && next == GT) {
        s.inInstruction = false;
        ++i;
      }
      continue;
    }
    if (!s.inQuotes && c == LT && next == QMARK) {
      s.inInstruction = true;
      continue;
    }
    if (s.inComment) {
      if (c == DASH && previous == DASH && next == GT) {
        s.inComment = false;
        ++i;
      }
      continue;
    }
    if (!s.inQuotes && c == LT && next == EXCLAMATION) {
      if (i + kCDataStart.size() < length && content.substr(i, kCDataStart.size()) == kCDataStart) {
        s.inCData = true;
        i += kCDataStart.size() - 1;
      } else {
        s.inComment = true;
      }
      continue;
    }
    if (s.inCData) {
      if (c == SQR && next == SQR && afterNext == GT) {
        s.inCData = false;
        i += 2;
      } else {
        s.text += c;
      }
      continue;
    }
    if (!s.inTag) {
      if (c == LT) {
        s.inTag = true;
        s.readingTagName = true;
      } else {
        s.text += c;
      }
      continue;
    }
    if (s.readingTagName) {
      if (c != SPACE && c != GT) {
        s.tagName += c;
      } else if (!s.tagName.empty()) {
        endTagName();
        if (c == GT) endTag();
      }
      // A space or '>' before any name character is skipped: "< a>" reads as "<a>" and
      // an empty tag name never opens or closes anything.
      continue;
    }

    if (!s.inQuotes && c == SLASH && next == GT) {
      if (!s.attributeName.empty()) {
        if (s.attributeValue.empty()) {
          storeAttribute(true);
        } else {
          storeAttribute(s.attributeValue);
        }
      }
      closeElement();
      ++i;
      endTag();
      continue;
    }
    if (!s.inQuotes && c == GT) {
      if (!s.attributeName.empty()) storeAttribute(s.attributeValue);
      endTag();
      continue;
    }
    if (s.readingAttributeName) {
      if (c == SPACE || c == EQUALS) {
        s.readingAttributeName = false;
        s.readingAttributeValue = true;
      } else {
        s.attributeName += c;
      }
      continue;
    }
    if (s.readingAttributeValue) {
      if (c == QUOTE || c == QUOTE2) {
        if (!s.inQuotes) {
          s.inQuotes = true;
        } else {
          s.inQuotes = false;
          storeAttribute(s.attributeValue);
          s.readingAttributeValue = false;
          s.attributeName.clear();
          s.attributeValue.clear();
        }
      } else if (s.inQuotes) {
        s.attributeValue += c;
      } else if (c == SPACE) {
        // Unquoted values are not read, so the value is still empty here.
        storeAttribute(s.attributeValue);
        s.readingAttributeValue = false;
        s.attributeName.clear();
        s.attributeValue.clear();
      }
      continue;
    }
    if (c != SPACE) {
      s.readingAttributeName = true;
      s.attributeName.assign(1, c);
      s.attributeValue.clear();
      s.inQuotes = false;
    }
  }
  return root;
}
