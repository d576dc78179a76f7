// The engine: scenes, the frame loop, the life cycle, routines, delayed calls, deferred
// destruction and the systems that plug into the loop. One Engine is current at a time
// (the game's, or a test's).
//
// One frame, in order:
//   1. input: systems poll devices and deliver gesture events;
//   2. fixed steps (see ComputeFixedSteps): Start for new components, every FixedUpdate,
//      then the systems' fixed step (physics and its contact callbacks);
//   3. Start for new components, then every Update;
//   4. due delayed calls (Invoke), then routines whose wait is over;
//   5. systems animate (tweens);
//   6. every LateUpdate;
//   7. systems render, then every OnGUI;
//   8. routines waiting for the end of the frame, deferred destroys, the scene switch.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/engine_system.h"
#include "platform/core/ref.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace engine {

class Component;
class Node;

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; asserts when there is none.
  static Engine& Get();
  static Engine* TryGet();

  // --- frame loop ---
  // Runs one frame that took `realDeltaSeconds` of real time.
  void Frame(double realDeltaSeconds);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  int maxFixedStepsPerFrame = 8;

  // --- systems ---
  template <typename T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <typename T, typename... Args>
  T& GetOrAddSystem(Args&&... args) {
    if (T* existing = GetSystem<T>()) return *existing;
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *s;
    AddSystem(std::move(s));
    return ref;
  }
  void AddSystem(std::unique_ptr<EngineSystem> system);

  // --- scenes ---
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  int sceneCountInBuildSettings() const { return static_cast<int>(buildScenes_.size()); }
  // Replaces the active scene at the end of this frame.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Builds the scene over the coming frames; with allowSceneActivation false it stops at
  // progress 0.9 until activation is allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  // Makes a new empty scene active at once (tests and tools building from code).
  Scene& CreateScene(std::string name);
  // Builds and activates a registered scene at once; false with `error` on failure.
  bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
  Scene* activeScene() const { return active_.get(); }
  // The error of the last scene load that failed after it was asked for (LoadScene,
  // LoadSceneAsync); empty while none has.
  const std::string& sceneLoadError() const { return sceneLoadError_; }
  Scene& dontDestroyOnLoadScene() { return *keep_; }
  void DontDestroyOnLoad(Node* node);
  std::vector<Scene*> loadedScenes() const;

  // --- objects ---
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Scene* s : loadedScenes())
      for (const auto& root : s->rootNodes())
        if (auto* t = FindIn<T>(root.get(), includeInactive)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Scene* s : loadedScenes())
      for (const auto& root : s->rootNodes()) CollectIn<T>(root.get(), includeInactive, out);
    return out;
  }
  Node* FindNode(std::string_view name) const;  // active nodes, by name
  std::vector<Node*> FindNodesWithTag(std::string_view tag) const;

  // Deferred destruction at the end of the frame (after `delay` seconds of game time).
  void Destroy(Node* node, float delay = 0);
  void Destroy(Component* component, float delay = 0);
  void DestroyImmediate(Node* node);
  void DestroyImmediate(Component* component);

  // Deep copy of a node tree with its components; references inside the tree point to
  // the copies. The copy is placed under `parent` (or at the root of the active scene)
  // keeping the template's local values.
  Node* Instantiate(const Node* original, Node* parent = nullptr);

  // --- messages ---
  // Calls the operation `method` of every component of `node` that registered one.
  // A node without one ignores the message. Returns how many components took it.
  int SendMessage(Node* node, std::string_view method, const std::any& argument = {});

  // --- application ---
  void ApplicationPause(bool paused);
  void ApplicationQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // --- internals for components and nodes ---
  RoutineScheduler& routines() { return routines_; }
  void ScheduleInvoke(Component* c, std::string_view method, double delay, double repeatRate);
  void CancelInvokes(const Component* c, std::string_view method, bool all);
  bool IsInvoking(const Component* c, std::string_view method, bool any) const;
  void Register(Component* c);    // alive: gets Start and updates
  void Unregister(Component* c);  // no longer gets updates

 private:
  template <typename T>
  static T* FindIn(Node* n, bool includeInactive);
  template <typename T>
  static void CollectIn(Node* n, bool includeInactive, std::vector<T*>& out);

  struct BuildScene {
    std::string name;
    SceneBuilder builder;
  };
  struct PendingLoad {
    int buildIndex = -1;
    std::shared_ptr<AsyncOperation> op;
    std::unique_ptr<Scene> staged;
  };
  struct InvokeRecord {
    Ref<Component> target;
    std::string method;
    double due = 0;
    double repeatRate = -1;
    std::uint64_t createdFrame = 0;
    bool cancelled = false;
  };
  struct DestroyRecord {
    Ref<Object> target;
    bool isNode = false;
    double due = 0;
  };

  void FlushStarts();
  template <typename F>
  void ForEachLive(F&& call);
  void RunInvokes();
  void FlushDestroys();
  void StepPendingLoad();
  void ActivateScene(std::unique_ptr<Scene> scene);
  std::unique_ptr<Scene> BuildStaged(int buildIndex, std::string& error);
  void UnloadScene(std::unique_ptr<Scene> scene);

  TimeState time_;
  double accumulator_ = 0;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<BuildScene> buildScenes_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> keep_;
  std::vector<std::unique_ptr<Scene>> retiredScenes_;
  std::vector<PendingLoad> pendingLoads_;
  std::string sceneLoadError_;
  std::vector<Ref<Component>> live_;
  std::vector<Ref<Component>> pendingStart_;
  std::size_t deadLive_ = 0;
  std::vector<InvokeRecord> invokes_;
  std::vector<DestroyRecord> destroys_;
  RoutineScheduler routines_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  Engine* previous_ = nullptr;
};

}  // namespace engine

#include "platform/core/engine_inl.h"
