/*
 * Drives one full game from a test by pairing a simulated world, which advances frame by frame,
 * with a content server process and a scripted input device. The constructor makes the folders,
 * StartServer points the game at the server, and Start builds the world and loads the first scene.
 * Only then do playing, tapping and restarting work, as they use the world and input that Start
 * sets. Play and both forms of PlayUntil share one loop, while Tap relies on PointOf, which relies
 * on Find.
 */
#include "e2e/game_run.h"

#include <cstdlib>
#include <random>

#include "content/asset_bundle_manager.h"
#include "game/register_types.h"
#include "game/tessaro.h"
#include "platform/assets/content_folder.h"
#include "platform/assets/resources.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/input/input_system.h"
#include "platform/input/key_code.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "support/real_time_wait.h"

namespace test {

namespace fs = std::filesystem;

namespace {

// create_directories returns true only when it made a new folder, so a name already taken fails
// like an error and another random one is tried.
fs::path MakeRoot() {
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path p = fs::temp_directory_path() / ("tessaro-e2e-" + std::to_string(rd()));
    std::error_code ec;
    if (fs::create_directories(p, ec)) return p;
  }
  throw std::runtime_error("cannot make a temporary folder");
}

// Writes whatever the demo player says into a string.
struct StringSink {
  std::FILE* file = nullptr;
  char* buffer = nullptr;
  std::size_t size = 0;
  StringSink() { file = open_memstream(&buffer, &size); }
  ~StringSink() {
    if (file) std::fclose(file);
    std::free(buffer);
  }
  std::string Text() {
    // An open_memstream buffer and its size are current only after a flush or close, so the flush
    // must precede the copy.
    std::fflush(file);
    return std::string(buffer, size);
  }
};

}  // namespace

GameRun::GameRun() {
  const fs::path root = MakeRoot();
  dataDir_ = root / "data";
  cacheDir_ = root / "cache";
  uploads_ = root / "uploads";
  fs::create_directories(dataDir_);
  fs::create_directories(cacheDir_);
  RegisterGameTypes();
}

// The game quits while its folders and server still exist. The removal takes the common parent of
// data, cache and uploads, and its error code keeps a failed delete from throwing in a destructor.
GameRun::~GameRun() {
  if (world_) world_->engine().ApplicationQuit();
  world_.reset();
  server_.Stop();
  std::error_code ec;
  fs::remove_all(dataDir_.parent_path(), ec);
}

fs::path GameRun::ContentDir() {
  // A variable that is set but empty counts as unset.
  if (const char* v = std::getenv("TESSARO_CONTENT_DIR"); v && *v) return v;
  return TestWorld::SourceDir() / "build/test/content";
}

bool GameRun::StartServer(std::string& error) {
  ContentServerProcess::Options o;
  o.root = ContentDir() / "server";
  o.uploads = uploads_;
  if (!server_.Start(o, error)) return false;
  std::string host = server_.baseUrl();
  // The suffix is 8 characters long; UseServer takes the host without it.
  if (host.ends_with("/Tessaro")) host.resize(host.size() - 8);
  UseServer(host);
  return true;
}

void GameRun::UseServer(const std::string& host) {
  AssetBundleManager::SetServerHost(host);
  Tessaro::myServerAndroid = AssetBundleManager::MyServerAndroid();
  Tessaro::myServerIOS = AssetBundleManager::MyServerIOS();
}

bool GameRun::RestartServerOnSamePort(std::string& error) {
  ContentServerProcess::Options o;
  o.root = ContentDir() / "server";
  o.uploads = uploads_;
  // Reusing the port keeps the address given to the game valid, so UseServer is not called again.
  o.port = server_.port();
  server_.Stop();
  return server_.Start(o, error);
}

bool GameRun::Start(std::string& error) {
  world_ = std::make_unique<TestWorld>(1.0 / 60.0);
  // The program's folders outlive one run of it.
  setenv("XDG_DATA_HOME", dataDir_.c_str(), 1);
  // Both variables are set after the world is built, so they replace any values its construction
  // left.
  setenv("XDG_CACHE_HOME", cacheDir_.c_str(), 1);
  engine::PreferenceStore::SetDefault(nullptr);
  engine::Resources::SetRoot(ContentDir() / "resources");
  input_ = &engine::InputSystem::UseScripted();
  auto& e = world_->engine();
  const fs::path scenes = engine::ContentFolder::Root() / "scenes";
  e.RegisterScene(0, "loader", engine::SceneFile::Builder((scenes / "loader.json").string()));
  e.RegisterScene(1, "game", engine::SceneFile::Builder((scenes / "game.json").string()));
  return e.LoadSceneNow(0, &error);
}

bool GameRun::Restart(std::string& error) {
  world_->engine().ApplicationQuit();
  world_.reset();
  // A new process: nothing loaded in the last run (the mixer's levels, pictures) is kept.
  engine::Resources::UnloadAll();
  return Start(error);
}

bool GameRun::RunUntil(const std::function<bool()>& pred, double seconds) {
  return world_->RunUntil(pred, seconds);
}

bool GameRun::RunUntilReal(const std::function<bool()>& pred, double seconds) {
  return world_->RunUntilReal(pred, seconds);
}

bool GameRun::Play(int stages, double seconds, const std::string& language) {
  bool done = false;
  PlayUntil([] { return false; }, seconds, language, stages, &done);
  return done;
}

bool GameRun::PlayUntil(const std::function<bool()>& pred, double seconds,
                        const std::string& language) {
  return PlayUntil(pred, seconds, language, 100, nullptr);
}

bool GameRun::PlayUntil(const std::function<bool()>& pred, double seconds,
                        const std::string& language, int stages, bool* done) {
  // Declared before the player, so the stream outlives the player that writes to it.
  StringSink sink;
  DemoPlayer::Options o = playOptions_;
  o.stages = stages;
  o.language = language;
  o.out = sink.file;
  DemoPlayer player(world_->engine(), *input_, o);
  RealTimeWait wait(seconds, world_->dt());
  bool reached = false;
  do {
    // Tested before each tick, so a condition that already holds plays no frame.
    if (pred()) {
      reached = true;
      break;
    }
    player.Tick();
    world_->RunFrames(1);
    player.AfterFrame();
  } while (!player.finished() && wait.FrameDone());
  if (done) *done = player.finished() && player.exitCode() == 0;
  playLog_ = sink.Text();
  // The last frame may have met the condition after the loop's final test, so it is asked once
  // more.
  return reached || pred();
}

engine::Node* GameRun::Find(const std::string& path) const {
  engine::Scene* scene = world_ ? world_->engine().activeScene() : nullptr;
  return scene ? scene->FindPath(path) : nullptr;
}

std::optional<engine::Vector2> GameRun::PointOf(const std::string& path) const {
  engine::Node* node = Find(path);
  if (!node || !node->activeInHierarchy()) return std::nullopt;
  auto* rect = node->GetComponent<engine::RectTransform>();
  auto* ui = engine::UiSystem::Find();
  if (!rect || !ui) return std::nullopt;
  // An overlay canvas's world corners are screen pixels.
  engine::Vector2 middle{0, 0};
  // Averages the four corners: x values 100, 300, 300 and 100 add 25 + 75 + 75 + 25 = 200.
  for (const auto& c : rect->GetWorldCorners()) middle += engine::Vector2{c.x, c.y} / 4.0f;
  const auto hits = ui->Raycast(middle);
  if (hits.empty() || !hits.front().node) return std::nullopt;
  // Climbing from the front hit lets a touch on a descendant, such as a button's label, count for
  // the element itself.
  for (engine::Node* n = hits.front().node.get(); n; n = n->parent())
    if (n == node) return middle;
  return std::nullopt;  // something else of the interface covers it
}

bool GameRun::Tap(const std::string& path, int settleFrames) {
  const auto point = PointOf(path);
  if (!point) return false;
  input_->Touch(*point);
  input_->Hold(2);
  input_->Release();
  // The queued gesture runs out completely before the settling frames begin.
  world_->RunFrames(input_->pendingFrames() + settleFrames);
  return true;
}

void GameRun::PressBack() {
  input_->Key(engine::KeyCode::Escape);
  world_->RunFrames(2);
}

}  // namespace test
