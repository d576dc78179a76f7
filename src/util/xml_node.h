#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "util/xml_node_list.h"

class XMLNode;

// What a node holds under one key: text (the element's text, its name or an attribute's
// value), true for an attribute written without a value in a self-closing element, or the
// child elements of one name.
using XMLValue = std::variant<std::string, bool, XMLNodeList>;

// What a path leads to: nothing, text, a flag, the children of one name or one element.
// The pointers point into the tree and are valid while it lives and is not changed.
using XMLObject =
    std::variant<std::monostate, const std::string*, bool, const XMLNodeList*, const XMLNode*>;

// One element of a level, word list or settings file as the game reads it: a hash table of
//   "_text"     the text met directly inside the element, line breaks and indentation included;
//   "_name"     the element's name (absent on the root);
//   "@" + name  an attribute;
//   child name  the children of that name, in document order.
// Move-only; tearing down a tree of any depth uses no recursion.
class XMLNode {
 public:
  static constexpr std::string_view kText = "_text";
  static constexpr std::string_view kName = "_name";
  static constexpr char kAttributePrefix = '@';
  // Separates the steps of a path: "item>0>@id" is the attribute id of the first item.
  static constexpr char kPathSeparator = '>';

  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Table = std::unordered_map<std::string, XMLValue, KeyHash, std::equal_to<>>;

  XMLNode() = default;
  ~XMLNode();
  XMLNode(XMLNode&& other) noexcept = default;
  XMLNode& operator=(XMLNode&& other) noexcept;
  XMLNode(const XMLNode&) = delete;
  XMLNode& operator=(const XMLNode&) = delete;

  bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
  // Null when the key is absent.
  const XMLValue* Get(std::string_view key) const;
  XMLValue* Get(std::string_view key);
  // Typed look-ups: null when the key is absent or holds another kind of value.
  const std::string* GetString(std::string_view key) const;
  const XMLNodeList* GetList(std::string_view key) const;
  XMLNodeList* GetList(std::string_view key);

  // Stores `value` under `key`, replacing whatever was there.
  void Set(std::string_view key, XMLValue value);
  // Appends to "_text"; a "_text" that holds something else is replaced by `text`.
  void AppendText(std::string_view text);
  // The children under `key`, starting an empty list when the key is absent or holds
  // something other than a list.
  XMLNodeList& ListFor(std::string_view key);

  std::size_t Size() const { return values_.size(); }
  Table::const_iterator begin() const { return values_.begin(); }
  Table::const_iterator end() const { return values_.end(); }

  // Follows `path` from this node: split at '>', each step names a key, and a step after a
  // list is the decimal index of one of its elements. A value that is not a list ends the
  // walk at once, even with steps left. When the steps run out on a list that list is the
  // result, otherwise the node reached. A missing key, a malformed index or one out of
  // range gives nothing.
  XMLObject GetObject(std::string_view path) const;
  // The result of GetObject when it is an element, else null.
  const XMLNode* GetNode(std::string_view path) const;
  // The result of GetObject when it is a list, else null.
  const XMLNodeList* GetNodeList(std::string_view path) const;
  // The result of GetObject when it is text, else nothing.
  std::optional<std::string> GetValue(std::string_view path) const;

 private:
  // Moves every descendant out into a flat work list, so each is destroyed with no
  // children left and a deeply nested file cannot overflow the call stack.
  void ReleaseChildren();

  Table values_;
};
