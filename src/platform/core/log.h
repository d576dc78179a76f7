// The engine's log stream: levels, an optional context object, stack traces for
// everything but plain messages, composite formats ("{0}", "{1}") and any number of
// subscribers (the console, the log file, the test world's capture).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/format.h"

namespace engine {

class Object;

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// The level's name as log files print it ("Log", "Warning", "Error", "Assert", "Exception").
std::string_view LogTypeName(LogType type);

struct LogEntry {
  LogType type = LogType::Log;
  std::string message;
  std::string stackTrace;           // empty for LogType::Log
  const Object* context = nullptr;  // valid only during delivery
  std::string contextName;          // the context's name, kept for later readers
};

class Debug {
 public:
  using Subscriber = std::function<void(const LogEntry&)>;

  static void Log(std::string_view message, const Object* context = nullptr);
  static void LogWarning(std::string_view message, const Object* context = nullptr);
  static void LogError(std::string_view message, const Object* context = nullptr);
  static void LogAssertion(std::string_view message, const Object* context = nullptr);
  static void LogException(std::string_view message, const Object* context = nullptr);
  static void Write(LogType type, std::string_view message, const Object* context = nullptr);

  template <typename... Args>
  static void LogFormat(std::string_view format, const Args&... args) {
    Write(LogType::Log, Format(format, args...));
  }
  template <typename... Args>
  static void LogWarningFormat(std::string_view format, const Args&... args) {
    Write(LogType::Warning, Format(format, args...));
  }
  template <typename... Args>
  static void LogErrorFormat(std::string_view format, const Args&... args) {
    Write(LogType::Error, Format(format, args...));
  }

  // Returns a token for Unsubscribe. Subscribers added or removed while a message is
  // being delivered take effect from the next message on.
  static std::uint64_t Subscribe(Subscriber subscriber);
  static void Unsubscribe(std::uint64_t token);

  // Also echo messages to standard error (the desktop player turns this on).
  static void SetEchoToStderr(bool echo);

  // The current call stack as text, one frame a line.
  static std::string StackTrace(int skipFrames = 0);
};

}  // namespace engine
