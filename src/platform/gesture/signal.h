// A list of handlers to call when something happens. Subscribe returns a token for
// Unsubscribe. Handlers added while the signal is being emitted wait for the next
// emission; handlers removed meanwhile are not called.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler) {
    Token t = next_++;
    entries_.push_back({t, std::move(handler), true});
    return t;
  }

  void Unsubscribe(Token token) {
    for (auto& e : entries_)
      if (e.token == token) e.live = false;
    if (depth_ == 0) Compact();
  }

  void Emit(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (!entries_[i].live) continue;
      Handler h = entries_[i].handler;  // the list may grow under the call
      h(args...);
    }
    if (--depth_ == 0) Compact();
  }

  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.live ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool live;
  };
  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
  }

  std::vector<Entry> entries_;
  Token next_ = 1;
  int depth_ = 0;
};

}  // namespace engine
