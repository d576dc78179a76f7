// Routines: C++20 coroutines that run across frames and suspend at the engine's waits.
//
//   Routine Blink() {
//     co_await WaitSeconds(0.5f);          // game time
//     co_await NextFrame();
//     co_await WaitUntil([&] { return ready; });
//     co_await Other();                    // runs another routine to its end, inline
//   }
//   StartCoroutine(Blink());               // runs at once up to the first wait
//
// A Routine owns its coroutine frame (move-only). Awaiting anything but the waits below,
// another Routine or a Coroutine handle does not compile. Entering a nested routine and
// returning from it go back to the scheduler's loop, so long chains do not grow the stack.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace engine {

struct RoutineRecord;
struct RoutineNestedAwaiter;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitRealSeconds {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

// A started routine, as StartCoroutine returns it. Awaiting it waits until that routine
// has finished or was stopped. Empty when nothing was started.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  friend bool operator==(const Coroutine&, const Coroutine&) = default;

 private:
  std::uint64_t id_ = 0;
};

// What a suspended routine waits for; filled in by the awaiters below.
struct WaitState {
  enum class Kind { None, NextFrame, EndOfFrame, Seconds, RealSeconds, Until, While, Coroutine };
  Kind kind = Kind::None;
  double until = 0;  // Seconds: game time; RealSeconds: real time
  std::function<bool()> predicate;
  std::uint64_t coroutineId = 0;
};

class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineRecord* record = nullptr;
    std::coroutine_handle<> parent;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    struct WaitAwaiter {
      promise_type* promise;
      WaitState wait;
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) noexcept;
      void await_resume() noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(WaitSeconds w);
    WaitAwaiter await_transform(WaitRealSeconds w);
    WaitAwaiter await_transform(WaitUntil w);
    WaitAwaiter await_transform(WaitWhile w);
    WaitAwaiter await_transform(Coroutine c);
    RoutineNestedAwaiter await_transform(Routine&& child);
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  Handle handle() const { return handle_; }

 private:
  friend struct promise_type;
  friend struct RoutineNestedAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Awaiting a Routine runs it inline; its end resumes the awaiting routine directly.
struct RoutineNestedAwaiter {
  Routine child;
  bool await_ready() noexcept { return !child.handle_; }
  std::coroutine_handle<> await_suspend(
      std::coroutine_handle<Routine::promise_type> parent) noexcept;
  void await_resume() noexcept {}
};

inline RoutineNestedAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return RoutineNestedAwaiter{std::move(child)};
}

}  // namespace engine
