/*
 * Stamps each custom event with the time, appends it as a JSON line to a size-bounded file and
 * then passes the same event to the observers. The path override, the observer list and the
 * warning flag sit in one static state that lasts for the whole process.
 */
#include "platform/services/analytics.h"

#include <ctime>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/store/bounded_file.h"
#include "platform/store/paths.h"

namespace engine {

namespace {
struct Observer {
  std::uint64_t token;
  std::function<void(const AnalyticsEvent&)> fn;
};
struct State {
  std::vector<std::shared_ptr<Observer>> observers;
  std::uint64_t next = 1;
  std::filesystem::path path;
  bool warned = false;
};
State& S() {
  static State s;
  return s;
}

std::string UtcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}
}  // namespace

std::filesystem::path Analytics::LogPath() {
  if (!S().path.empty()) return S().path;
  return Paths::PersistentDataPath() / "analytics.jsonl";
}

void Analytics::SetLogPath(std::filesystem::path path) { S().path = std::move(path); }

std::string Analytics::ToJsonLine(const AnalyticsEvent& e) {
  nlohmann::json params = nlohmann::json::object();
  // A key sent twice keeps its last value, because each assignment overwrites the one before.
  for (const auto& [key, value] : e.parameters) {
    // Typed as they were sent, so a reader tells 3 from "3".
    std::visit([&](const auto& v) { params[key] = v; }, value);
  }
  nlohmann::json line = {
      {"event", e.name}, {"time", e.timestamp}, {"realtime", e.realtime}, {"parameters", params}};
  return line.dump();
}

void Analytics::CustomEvent(std::string name, AnalyticsParameters parameters) {
  AnalyticsEvent e;
  e.name = std::move(name);
  e.parameters = std::move(parameters);
  e.timestamp = UtcNow();
  // Without an engine the event keeps realtime 0.
  if (Engine* engine = Engine::TryGet()) e.realtime = engine->time().realtimeSinceStartup;

  const std::filesystem::path path = LogPath();
  // A failed write does not stop the event: the observers below still receive it.
  if (!BoundedFile::AppendLine(path, ToJsonLine(e), kMaxFileBytes) && !S().warned) {
    // Once: analytics must never get in the child's way.
    S().warned = true;
    Debug::LogWarning("Analytics: cannot write " + path.string());
  }

  // Iterating over a copy lets an observer subscribe or unsubscribe from inside its callback. One
  // removed during the loop still gets this event, since the copied pointer keeps it alive; one
  // added waits for the next.
  auto observers = S().observers;
  for (const auto& o : observers) o->fn(e);
}

std::uint64_t Analytics::Subscribe(std::function<void(const AnalyticsEvent&)> observer) {
  // Tokens count up from 1 and are not reused, so unsubscribing twice with the same token removes
  // nothing the second time.
  std::uint64_t token = S().next++;
  S().observers.push_back(std::make_shared<Observer>(Observer{token, std::move(observer)}));
  return token;
}

void Analytics::Unsubscribe(std::uint64_t token) {
  std::erase_if(S().observers, [token](const auto& o) { return o->token == token; });
}

}  // namespace engine
