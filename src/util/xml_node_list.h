#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

class XMLNode;

// The child elements of one node that share a name, in document order. Each element lives
// in its own heap allocation, so a reference to one stays valid while the list grows; the
// reader relies on this to keep pointers to the open elements.
class XMLNodeList {
 public:
  // Walks the elements as XMLNode references rather than as the owning pointers.
  template <typename Element, typename Base>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = XMLNode;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    Iterator() = default;
    explicit Iterator(Base base) : base_(base) {}
    reference operator*() const { return **base_; }
    pointer operator->() const { return base_->get(); }
    Iterator& operator++() {
      ++base_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++base_;
      return before;
    }
    bool operator==(const Iterator& other) const { return base_ == other.base_; }

   private:
    Base base_{};
  };

  using Storage = std::vector<std::unique_ptr<XMLNode>>;
  using iterator = Iterator<XMLNode, Storage::iterator>;
  using const_iterator = Iterator<const XMLNode, Storage::const_iterator>;

  XMLNodeList();
  ~XMLNodeList();
  XMLNodeList(XMLNodeList&& other) noexcept;
  XMLNodeList& operator=(XMLNodeList&& other) noexcept;
  XMLNodeList(const XMLNodeList&) = delete;
  XMLNodeList& operator=(const XMLNodeList&) = delete;

  // Appends `item` and returns the stored element, whose address stays stable.
  XMLNode& Push(XMLNode item);
  // Removes and returns the last element; nothing when the list is empty.
  std::optional<XMLNode> Pop();

  std::size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  // Unchecked: `index` must be below Size().
  XMLNode& operator[](std::size_t index) { return *items_[index]; }
  const XMLNode& operator[](std::size_t index) const { return *items_[index]; }
  // Checked: null when `index` is out of range.
  XMLNode* At(std::size_t index) { return index < items_.size() ? items_[index].get() : nullptr; }
  const XMLNode* At(std::size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
  }

  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

 private:
  friend class XMLNode;  // Takes the elements over when a tree is torn down without recursion.

  Storage items_;
};
