// Feeds arbitrary bytes to the XML reader, then walks the tree it returns through the path
// look-ups. Besides the sanitizers' checks it traps when a path disagrees with the tree.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/xml_node.h"
#include "util/xml_node_list.h"
#include "util/xml_parser.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Every key of every node must be reachable by a one-step path from that node.
void CheckKeys(const XMLNode& node) {
  for (const auto& [key, value] : node) {
    if (key.find(XMLNode::kPathSeparator) != std::string::npos) continue;
    if (const auto* list = std::get_if<XMLNodeList>(&value)) {
      Check(node.GetNodeList(key) == list);
      Check(list->Size() > 0);
      Check(node.GetNode(key + ">0") == &(*list)[0]);
      Check(node.GetNode(key + ">" + std::to_string(list->Size() - 1)) ==
            &(*list)[list->Size() - 1]);
      Check(node.GetNode(key + ">" + std::to_string(list->Size())) == nullptr);
      Check(node.GetObject(key + ">x").index() == 0);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      std::optional<std::string> read = node.GetValue(key);
      Check(read.has_value() && *read == *text);
      // A value ends the walk at once, whatever follows.
      Check(node.GetValue(key + ">0>more") == read);
    } else {
      XMLObject flag = node.GetObject(key);
      Check(std::holds_alternative<bool>(flag) && std::get<bool>(flag) == std::get<bool>(value));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  XMLParser parser;
  XMLNode root = parser.Parse(content);

  // Visit every node without recursion; deep input is the interesting case.
  std::vector<const XMLNode*> pending{&root};
  while (!pending.empty()) {
    const XMLNode* node = pending.back();
    pending.pop_back();
    CheckKeys(*node);
    for (const auto& entry : *node) {
      if (const auto* list = std::get_if<XMLNodeList>(&entry.second)) {
        for (const XMLNode& child : *list) pending.push_back(&child);
      }
    }
  }

  // Follow the last child of the first list down as far as it goes, then read the same
  // element back through one long path.
  std::string path;
  const XMLNode* deepest = &root;
  for (bool descended = true; descended;) {
    descended = false;
    for (const auto& [key, value] : *deepest) {
      const auto* list = std::get_if<XMLNodeList>(&value);
      if (list == nullptr || key.find(XMLNode::kPathSeparator) != std::string::npos) continue;
      if (!path.empty()) path += XMLNode::kPathSeparator;
      path += key + ">" + std::to_string(list->Size() - 1);
      deepest = &(*list)[list->Size() - 1];
      descended = true;
      break;
    }
  }
  if (!path.empty()) Check(root.GetNode(path) == deepest);

  // Paths the game uses, and the input itself read as a path.
  for (std::string_view probe : {"_text", "item>0>@id", "a>0>_text", "a>1>b>0>@x", "a>-1",
                                 "a>18446744073709551616", "a>0>", ">", ""}) {
    (void)root.GetObject(probe);
  }
  (void)root.GetObject(content);

  // Moving the tree into a list and back must keep it intact.
  std::size_t keys = root.Size();
  XMLNodeList holder;
  holder.Push(std::move(root));
  std::optional<XMLNode> back = holder.Pop();
  Check(back.has_value() && back->Size() == keys && holder.Empty());
  return 0;
}
