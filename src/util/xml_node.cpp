/*
 * Implements a tree element as one hash table in which text, flags and child lists share the same
 * keys. Path queries all run through GetObject, which alternates between key and index steps;
 * GetNode, GetNodeList and GetValue only filter its result by kind. AppendText and ListFor replace
 * a value of the wrong kind instead of failing. Destruction and move assignment both detach the
 * descendants through ReleaseChildren.
 */
#include "util/xml_node.h"

#include <charconv>
#include <memory>
#include <utility>
#include <vector>

XMLNode::~XMLNode() { ReleaseChildren(); }

XMLNode& XMLNode::operator=(XMLNode&& other) noexcept {
  if (this != &other) {
    // `other` may live inside this tree, so take its values before tearing the tree down.
    Table incoming = std::move(other.values_);
    ReleaseChildren();
    values_ = std::move(incoming);
  }
  return *this;
}

void XMLNode::ReleaseChildren() {
  std::vector<std::unique_ptr<XMLNode>> pending;
  auto takeChildren = [&pending](Table& values) {
    for (auto& entry : values) {
      if (auto* list = std::get_if<XMLNodeList>(&entry.second)) {
        for (auto& child : list->items_) pending.push_back(std::move(child));
        list->items_.clear();
      }
    }
  };
  takeChildren(values_);
  while (!pending.empty()) {
    // For a chain a, b, c, popping a moves b into `pending` before a is destroyed, then b gives up
    // c likewise. Each destructor calls ReleaseChildren again but finds only empty lists, so the
    // nesting stops at one level.
    std::unique_ptr<XMLNode> node = std::move(pending.back());
    pending.pop_back();
    takeChildren(node->values_);
    // `node` is destroyed here with all its lists empty.
  }
}

const XMLValue* XMLNode::Get(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

XMLValue* XMLNode::Get(std::string_view key) {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

const std::string* XMLNode::GetString(std::string_view key) const {
  const XMLValue* value = Get(key);
  return value ? std::get_if<std::string>(value) : nullptr;
}

const XMLNodeList* XMLNode::GetList(std::string_view key) const {
  const XMLValue* value = Get(key);
  return value ? std::get_if<XMLNodeList>(value) : nullptr;
}

XMLNodeList* XMLNode::GetList(std::string_view key) {
  XMLValue* value = Get(key);
  return value ? std::get_if<XMLNodeList>(value) : nullptr;
}

void XMLNode::Set(std::string_view key, XMLValue value) {
  if (XMLValue* existing = Get(key)) {
    *existing = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void XMLNode::AppendText(std::string_view text) {
  XMLValue* value = Get(kText);
  if (value != nullptr) {
    if (auto* existing = std::get_if<std::string>(value)) {
      existing->append(text);
      return;
    }
  }
  Set(kText, std::string(text));
}

XMLNodeList& XMLNode::ListFor(std::string_view key) {
  XMLValue* value = Get(key);
  if (value == nullptr) {
    // The returned reference survives later insertions of other keys, because unordered_map does
    // not move its elements when it rehashes.
    value = &values_.emplace(std::string(key), XMLNodeList()).first->second;
  } else if (!std::holds_alternative<XMLNodeList>(*value)) {
    *value = XMLNodeList();
  }
  return std::get<XMLNodeList>(*value);
}

// For "item>0>@id", "item" finds a list and sets expectIndex, "0" moves `node` to its first
// element and clears the flag, and "@id" finds text, which is returned. Stopping after "item"
// returns the list itself.
XMLObject XMLNode::GetObject(std::string_view path) const {
  const XMLNode* node = this;
  const XMLNodeList* list = nullptr;
  bool expectIndex = false;
  std::size_t start = 0;
  while (true) {
    std::size_t stop = path.find(kPathSeparator, start);
    std::string_view part =
        path.substr(start, stop == std::string_view::npos ? std::string_view::npos : stop - start);
    if (!expectIndex) {
      const XMLValue* value = node->Get(part);
      if (value == nullptr) return std::monostate{};
      if (const auto* children = std::get_if<XMLNodeList>(value)) {
        list = children;
        expectIndex = true;
      } else if (const auto* text = std::get_if<std::string>(value)) {
        // Naming the alternative explicitly leaves no overload choice between the pointer types
        // and bool.
        return XMLObject(std::in_place_type<const std::string*>, text);
      } else {
        return std::get<bool>(*value);
      }
    } else {
      if (part.empty()) return std::monostate{};
      std::size_t index = 0;
      const char* last = part.data() + part.size();
      auto [end, error] = std::from_chars(part.data(), last, index);
      // The whole step must be digits: "2x" stops before `last`, while "-1" and a number too large
      // for size_t set `error`.
      if (error != std::errc() || end != last) return std::monostate{};
      node = list->At(index);
      if (node == nullptr) return std::monostate{};
      expectIndex = false;
    }
    if (stop == std::string_view::npos) break;
    // A trailing separator leaves `start` equal to the path's size, where substr still yields an
    // empty step, so "item>" gives nothing.
    start = stop + 1;
  }
  if (expectIndex) return XMLObject(std::in_place_type<const XMLNodeList*>, list);
  return XMLObject(std::in_place_type<const XMLNode*>, node);
}

const XMLNode* XMLNode::GetNode(std::string_view path) const {
  XMLObject result = GetObject(path);
  const auto* node = std::get_if<const XMLNode*>(&result);
  return node ? *node : nullptr;
}

const XMLNodeList* XMLNode::GetNodeList(std::string_view path) const {
  XMLObject result = GetObject(path);
  const auto* list = std::get_if<const XMLNodeList*>(&result);
  return list ? *list : nullptr;
}

std::optional<std::string> XMLNode::GetValue(std::string_view path) const {
  XMLObject result = GetObject(path);
  const auto* text = std::get_if<const std::string*>(&result);
  if (text == nullptr) return std::nullopt;
  // Returns a copy, so the caller's text outlives changes to the tree.
  return **text;
}
