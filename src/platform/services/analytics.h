// The analytics client: custom events with a name and typed named parameters. Events stay
// on the device: each is appended as one JSON line to analytics.jsonl in the persistent
// data folder, which keeps the newest events in at most twice kMaxFileBytes (the older
// ones in analytics.jsonl.1). Observers (the test world, a debug console) hear every event.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using AnalyticsValue = std::variant<std::string, int, bool, double>;
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsParameters parameters;
  double realtime = 0;    // seconds since start-up, when the engine runs
  std::string timestamp;  // UTC, "2026-12-22T10:15:00Z"
};

class Analytics {
 public:
  // The file moves to analytics.jsonl.1 before it grows past this; about 8000 events.
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

  static void CustomEvent(std::string name, AnalyticsParameters parameters = {});

  static std::uint64_t Subscribe(std::function<void(const AnalyticsEvent&)> observer);
  static void Unsubscribe(std::uint64_t token);

  // Where events are written; by default analytics.jsonl in the persistent data folder,
  // looked up at each event so a changed data folder takes effect at once.
  static std::filesystem::path LogPath();
  static void SetLogPath(std::filesystem::path path);  // empty: back to the default
  // One JSON line for an event (what the file holds).
  static std::string ToJsonLine(const AnalyticsEvent& event);
};

}  // namespace engine
