/*
 * Gives each test a private data and cache folder, a seeded Random and an engine, and records the
 * engine's logs and analytics events for assertions. The constructor redirects the environment
 * before it resets the services and installs the renderer and audio; the destructor ends the
 * subscriptions and puts the environment back. The Run methods advance the engine in steps of dt_,
 * so game time is a count of frames. Environment variables belong to the whole process, so two
 * worlds alive at once would disturb each other.
 */
#include "support/test_world.h"

#include <cstdlib>

#include "platform/audio/audio_system.h"
#include "platform/core/random.h"
#include "platform/core/scene_file.h"
#include "platform/render/render_system.h"
#include "platform/services/ads_client.h"
#include "platform/store/preference_store.h"
#include "support/real_time_wait.h"

namespace test {

namespace {
// The value is copied because a later setenv may invalidate what getenv returned. `had` tells an
// unset variable from one set to an empty string, so RestoreEnv can unset the first and write back
// the second.
void SaveEnv(const char* name, std::string& saved, bool& had) {
  const char* v = std::getenv(name);
  had = v != nullptr;
  if (v) saved = v;
}
void RestoreEnv(const char* name, const std::string& saved, bool had) {
  if (had)
    setenv(name, saved.c_str(), 1);
  else
    unsetenv(name);
}
}  // namespace

TestWorld::TestWorld(double dt, std::uint32_t seed, bool headlessAudio)
    : dataDir_(root_ / "data"), cacheDir_(root_ / "cache"), dt_(dt) {
  std::filesystem::create_directories(dataDir_);
  std::filesystem::create_directories(cacheDir_);
  SaveEnv("XDG_DATA_HOME", savedData_, hadData_);
  SaveEnv("XDG_CACHE_HOME", savedCache_, hadCache_);
  setenv("XDG_DATA_HOME", dataDir_.c_str(), 1);
  setenv("XDG_CACHE_HOME", cacheDir_.c_str(), 1);
  engine::Random::InitState(seed);
  // The preference store opens again, inside this test's own data folder.
  engine::PreferenceStore::SetDefault(nullptr);
  engine::AdsClient::Reset();
  // Sound is mixed on game time without a device, exactly as long as the clips last.
  // Frames are drawn by the null renderer, so what reads pictures back works as it plays.
  engine::RenderSystem::Install(engine_);
  if (headlessAudio) {
    engine::AudioSettings audio;
    audio.output = engine::AudioSettings::Output::Headless;
    engine::AudioSystem::Install(engine_, audio);
  }
  analyticsToken_ = engine::Analytics::Subscribe(
      [this](const engine::AnalyticsEvent& e) { events_.push_back(e); });
  logToken_ = engine::Debug::Subscribe([this](const engine::LogEntry& e) {
    logs_.push_back({e.type, e.message, e.stackTrace, e.contextName});
  });
}

// Both callbacks capture this and append to vectors declared after engine_, which are therefore
// destroyed before it. They must be unsubscribed here, or a line logged during the engine's
// shutdown would reach a dead vector.
TestWorld::~TestWorld() {
  engine::Debug::Unsubscribe(logToken_);
  engine::Analytics::Unsubscribe(analyticsToken_);
  engine::PreferenceStore::SetDefault(nullptr);
  RestoreEnv("XDG_DATA_HOME", savedData_, hadData_);
  RestoreEnv("XDG_CACHE_HOME", savedCache_, hadCache_);
}

engine::Scene& TestWorld::NewScene(std::string name) {
  return engine_.CreateScene(std::move(name));
}

bool TestWorld::LoadSceneFile(const std::string& path, std::string* error, int index) {
  engine_.RegisterScene(index, path, engine::SceneFile::Builder(path));
  return engine_.LoadSceneNow(index, error);
}

void TestWorld::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine_.Frame(dt_);
}

// Rounds down: 0.05 s at a dt of 0.02 is 2.5 and runs 2 frames, and a time shorter than one frame
// runs none.
void TestWorld::RunFor(double seconds) {
  // Whole frames; the small slack keeps 1.0 / 0.02 at 50 frames.
  int frames = static_cast<int>(seconds / dt_ + 1e-6);
  RunFrames(frames);
}

bool TestWorld::RunUntil(const std::function<bool()>& pred, double timeoutSeconds) {
  int frames = static_cast<int>(timeoutSeconds / dt_ + 1e-6);
  for (int i = 0; i < frames; ++i) {
    engine_.Frame(dt_);
    if (pred()) return true;
  }
  // Decides alone when the timeout is shorter than one frame; otherwise pred is asked a second
  // time after the last frame, so it must bear repeated calls.
  return pred();
}

bool TestWorld::RunUntilReal(const std::function<bool()>& pred, double seconds) {
  RealTimeWait wait(seconds, dt_);
  do {
    if (pred()) return true;
    engine_.Frame(dt_);
  } while (wait.FrameDone());
  // The loop checks before each frame, so only this call sees what the last frame did.
  return pred();
}

bool TestWorld::HasLog(std::string_view fragment) const { return CountLogs(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice counts once. An empty fragment
// matches every line.
int TestWorld::CountLogs(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : logs_)
    if (l.message.find(fragment) != std::string::npos) ++n;
  return n;
}

int TestWorld::CountEvents(std::string_view name) const {
  int n = 0;
  for (const auto& e : events_)
    if (e.name == name) ++n;
  return n;
}

// Searches from the newest event back. The pointer goes into events_, so it holds only until
// another event is recorded.
const engine::AnalyticsEvent* TestWorld::LastEvent(std::string_view name) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

std::vector<std::string> TestWorld::Messages() const {
  std::vector<std::string> out;
  for (const auto& l : logs_) out.push_back(l.message);
  return out;
}

std::filesystem::path TestWorld::SourceDir() {
  if (const char* s = std::getenv("TESSARO_SOURCE_DIR")) return s;
  return std::filesystem::current_path();
}

}  // namespace test
