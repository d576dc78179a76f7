/*
 * Builds a LogEntry for each message and hands it to the subscribers in the order they subscribed.
 * The level functions all lead to Write, which adds a stack trace where needed, echoes to standard
 * error if asked and then delivers synchronously. Subscriptions and the echo flag live in one
 * process-wide state that takes no lock.
 */
#include "platform/core/log.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/object.h"

namespace engine {

namespace {
struct Subscription {
  std::uint64_t token;
  Debug::Subscriber subscriber;
};

struct LogState {
  // Shared pointers let the list copied in Write keep a subscription alive when its callback
  // unsubscribes itself during delivery.
  std::vector<std::shared_ptr<Subscription>> subscribers;
  std::uint64_t nextToken = 1;
  bool echo = false;
};

// A function-local static is built on first use, so logging also works from the static
// initialisers of other source files.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

std::string_view LogTypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Log";
}

void Debug::Log(std::string_view message, const Object* context) {
  Write(LogType::Log, message, context);
}
void Debug::LogWarning(std::string_view message, const Object* context) {
  Write(LogType::Warning, message, context);
}
void Debug::LogError(std::string_view message, const Object* context) {
  Write(LogType::Error, message, context);
}
void Debug::LogAssertion(std::string_view message, const Object* context) {
  Write(LogType::Assert, message, context);
}
void Debug::LogException(std::string_view message, const Object* context) {
  Write(LogType::Exception, message, context);
}

void Debug::Write(LogType type, std::string_view message, const Object* context) {
  LogEntry entry;
  entry.type = type;
  entry.message = std::string(message);
  // Frame 0 is StackTrace and frame 1 is Write, so skipping two starts the trace at Write's caller
  // when neither is inlined.
  if (type != LogType::Log) entry.stackTrace = StackTrace(2);
  entry.context = context;
  // The name is copied because the context pointer may dangle once delivery ends.
  if (context) entry.contextName = context->name;
  LogState& state = State();
  if (state.echo) {
    std::fprintf(stderr, "[%s] %s\n", std::string(LogTypeName(type)).c_str(),
                 entry.message.c_str());
  }
  // A copy, so subscribers may subscribe or unsubscribe while being told.
  auto subscribers = state.subscribers;
  // A subscriber that logs re-enters Write, and its message reaches everyone before the remaining
  // subscribers get this one.
  for (const auto& s : subscribers) s->subscriber(entry);
}

std::uint64_t Debug::Subscribe(Subscriber subscriber) {
  LogState& state = State();
  // Tokens count up from 1 and are not reused, so an old token cannot remove a newer subscription,
  // and 0 matches none.
  std::uint64_t token = state.nextToken++;
  state.subscribers.push_back(
      std::make_shared<Subscription>(Subscription{token, std::move(subscriber)}));
  return token;
}

void Debug::Unsubscribe(std::uint64_t token) {
  auto& list = State().subscribers;
  std::erase_if(list, [token](const auto& s) { return s->token == token; });
}

void Debug::SetEchoToStderr(bool echo) { State().echo = echo; }

std::string Debug::StackTrace(int skipFrames) {
  void* frames[48];
  // Records at most 48 frames, innermost first; deeper callers are cut off.
  int count = backtrace(frames, 48);
  // The result is null when memory runs out, and each line then becomes "?". It is one allocated
  // block, so only the array itself is freed.
  char** symbols = backtrace_symbols(frames, count);
  std::string out;
  for (int i = skipFrames; i < count; ++i) {
    std::string line = symbols ? symbols[i] : "?";
    // "binary(mangled+0x1f) [0x...]": demangle the part between '(' and '+'.
    auto open = line.find('(');
    // In "app(_Z3foov+0x1f)" the bracket is at 3 and the plus at 11, so the 7 characters from 4
    // are demangled to "foo()". With "(+0x1f)" there is no name and the raw line stays.
    auto plus = line.find('+', open == std::string::npos ? 0 : open);
    if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
      std::string mangled = line.substr(open + 1, plus - open - 1);
      int status = 0;
      char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
      if (status == 0 && demangled) line = demangled;
      // __cxa_demangle allocates its result, and freeing null after a failure does nothing.
      std::free(demangled);
    }
    out += line;
    out += '\n';
  }
  std::free(symbols);
  return out;
}

}  // namespace engine
