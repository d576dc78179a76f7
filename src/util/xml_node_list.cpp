/*
 * Keeps each element behind its own owning pointer and moves elements in and out at the end.
 */
#include "util/xml_node_list.h"

#include <utility>

#include "util/xml_node.h"

// Defaulted here because destroying a unique_ptr's target needs XMLNode complete, and the header
// only declares it.
XMLNodeList::XMLNodeList() = default;
XMLNodeList::~XMLNodeList() = default;
XMLNodeList::XMLNodeList(XMLNodeList&& other) noexcept = default;
XMLNodeList& XMLNodeList::operator=(XMLNodeList&& other) noexcept = default;

XMLNode& XMLNodeList::Push(XMLNode item) {
  items_.push_back(std::make_unique<XMLNode>(std::move(item)));
  return *items_.back();
}

std::optional<XMLNode> XMLNodeList::Pop() {
  if (items_.empty()) return std::nullopt;
  std::unique_ptr<XMLNode> last = std::move(items_.back());
  items_.pop_back();
  return std::optional<XMLNode>(std::move(*last));
}
