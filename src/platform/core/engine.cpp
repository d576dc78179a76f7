/*
 * Runs the game frame by frame and owns the scenes, systems, routines and delayed work that a
 * frame drives. Frame advances the clock, calls systems and live components in a fixed order, and
 * leaves queued destruction, queued scene loads and the freeing of old scenes to its end.
 * Callbacks may add or destroy objects at nearly any point, so lists are walked by index or
 * through copies of Refs, which read null once their object is gone. The current engine is a
 * global pointer that each engine restores when destroyed, so engines must end in reverse order of
 * creation.
 */
#include "platform/core/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/type_info.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Delayed calls compare game time with this slack (sums of 0.02 s steps).
constexpr double kTimeSlack = 1e-6;
}  // namespace

Engine::Engine() : previous_(g_current) {
  g_current = this;
  keep_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  // Set by hand, because this scene never passes through ActivateScene.
  keep_->loaded_ = true;
}

Engine::~Engine() {
  // Code run during the teardown reaches its engine through Get(), so this engine has to be the
  // current one until the end.
  g_current = this;
  if (active_) UnloadScene(std::move(active_));
  if (keep_) UnloadScene(std::move(keep_));
  retiredScenes_.clear();
  for (auto& p : pendingLoads_) p.staged.reset();
  pendingLoads_.clear();
  routines_.Clear();
  invokes_.clear();
  destroys_.clear();
  // Systems last: components talk to them while they are torn down.
  while (!systems_.empty()) systems_.pop_back();
  g_current = previous_;
}

Engine& Engine::Get() {
  assert(g_current && "no Engine is running");
  return *g_current;
}
Engine* Engine::TryGet() { return g_current; }

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  int priority = system->Priority();
  // The system goes before the first one with a higher number, so equal priorities keep the order
  // in which they were added: a new 10 in 0, 10, 20 takes third place. The destructor pops from
  // the back and so removes them in reverse.
  auto it = std::find_if(systems_.begin(), systems_.end(),
                         [priority](const auto& s) { return s->Priority() > priority; });
  systems_.insert(it, std::move(system));
}

// --- frame loop ---

template <typename F>
void Engine::ForEachLive(F&& call) {
  // The count is taken up front, so components registered during the calls wait for the next pass.
  // Indexing stays valid if live_ grows, and Unregister only empties a slot, so nothing shifts
  // under the loop.
  const std::size_t count = live_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* c = live_[i].get();
    if (c && c->live_ && c->started_) call(*c);
  }
}

void Engine::FlushStarts() {
  // Components enabled by a Start are started in the same pass.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    // The swap lets a Start queue more components without disturbing this loop. After 64 rounds,
    // whatever is still queued waits for the next flush.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (const auto& rc : batch) {
      Component* c = rc.get();
      // A component disabled before its Start is dropped here, and Register queues it again when
      // it comes back. One queued twice is started once.
      if (!c || !c->live_ || c->started_) continue;
      // Set before the call, so a Register from inside Start does not queue the component again.
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::Frame(double realDeltaSeconds) {
  Engine* saved = g_current;
  g_current = this;
  inFrame_ = true;
  TimeState& t = time_;
  realDeltaSeconds = std::max(0.0, realDeltaSeconds);
  t.unscaledDeltaTime = realDeltaSeconds;
  t.unscaledTime += realDeltaSeconds;
  t.realtimeSinceStartup += realDeltaSeconds;
  // A 2 s hitch with a maximum of 0.1 s and a timeScale of 0.5 gives a deltaTime of 0.05 s, while
  // the unscaled clocks advance by the full 2 s.
  t.deltaTime = std::min(realDeltaSeconds, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  ++t.frameCount;
  // The routines keep their own copy of the clock, renewed before any callback of this frame runs.
  routines_.currentFrame = t.frameCount;
  routines_.currentTime = t.time;
  routines_.currentRealTime = t.realtimeSinceStartup;

  // 1. input
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PollInput();

  // 2. fixed steps
  FixedSteps fixed =
      ComputeFixedSteps(accumulator_, t.deltaTime, t.fixedDeltaTime, maxFixedStepsPerFrame);
  // Time that did not fill a step is carried into the next frame.
  accumulator_ = fixed.remainder;
  for (int step = 0; step < fixed.steps; ++step) {
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    // ForEachLive skips components that have not started, so those enabled in an earlier step are
    // started here, ahead of their first FixedUpdate.
    FlushStarts();
    ForEachLive([](Component& c) { c.FixedUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i)
      systems_[i]->FixedStep(static_cast<float>(t.fixedDeltaTime));
    t.inFixedStep = false;
  }

  // 3. Start, Update
  FlushStarts();
  ForEachLive([](Component& c) { c.Update(); });

  // 4. delayed calls, routines
  RunInvokes();
  routines_.ResumeDue(t.frameCount, t.time, t.realtimeSinceStartup);

  // 5. tweens
  for (std::size_t i = 0; i < systems_.size(); ++i)
    systems_[i]->Animate(static_cast<float>(t.deltaTime));

  // 6. LateUpdate
  ForEachLive([](Component& c) { c.LateUpdate(); });

  // 7. render, debug drawing
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();
  ForEachLive([](Component& c) { c.OnGUI(); });

  // 8. end of frame
  routines_.ResumeEndOfFrame(t.frameCount);
  FlushDestroys();
  StepPendingLoad();
  for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
  // Frees the scenes unloaded during this frame, including the one StepPendingLoad may just have
  // replaced.
  retiredScenes_.clear();
  if (deadLive_ > 0) {
    // Emptied slots are removed only here, after the frame's passes over live_. The indices must
    // be renewed with them, or Unregister would look in the wrong slot.
    std::erase_if(live_, [](const Ref<Component>& r) { return r == nullptr || !r->live_; });
    for (std::size_t i = 0; i < live_.size(); ++i) live_[i]->behaviourIndex_ = i;
    deadLive_ = 0;
  }
  inFrame_ = false;
  g_current = saved;
}

void Engine::Register(Component* c) {
  c->behaviourIndex_ = live_.size();
  live_.emplace_back(c);
  // A component that has already started returns to the live list without a second Start.
  if (!c->started_) pendingStart_.emplace_back(c);
}

void Engine::Unregister(Component* c) {
  std::size_t i = c->behaviourIndex_;
  // Comparing the slot with the component makes a repeated call harmless. The slot is emptied, not
  // erased, so the other components keep their indices.
  if (i < live_.size() && live_[i] == c) {
    live_[i].Reset();
    ++deadLive_;
  }
}

// --- delayed calls ---

void Engine::ScheduleInvoke(Component* c, std::string_view method, double delay,
                            double repeatRate) {
  // The name is checked when the call is scheduled, so a wrong one is reported at once and not
  // when it falls due.
  if (!c->Type().FindMethod(method)) {
    Debug::LogError("Trying to Invoke method: " + c->Type().name + "." + std::string(method) +
                        " couldn't be called.",
                    c);
    return;
  }
  InvokeRecord r;
  r.target = c;
  r.method = std::string(method);
  // A negative delay counts as 0, which makes the call due at the next RunInvokes.
  r.due = time_.time + std::max(0.0, delay);
  r.repeatRate = repeatRate;
  r.createdFrame = time_.frameCount;
  invokes_.push_back(std::move(r));
}

void Engine::CancelInvokes(const Component* c, std::string_view method, bool all) {
  // Records are only marked, because a method called by RunInvokes may cancel while that loop is
  // walking the list. RunInvokes erases them when it is done.
  for (auto& r : invokes_)
    if (r.target.get() == c && (all || r.method == method)) r.cancelled = true;
}

bool Engine::IsInvoking(const Component* c, std::string_view method, bool any) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeRecord& r) {
    return !r.cancelled && r.target.get() == c && (any || r.method == method);
  });
}

void Engine::RunInvokes() {
  // Calls scheduled by the methods run here lie beyond this count and wait for the next frame.
  const std::size_t count = invokes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Up to a few calls of a repeating invoke whose rate is shorter than the frame.
    for (int guard = 0; guard < 16; ++guard) {
      InvokeRecord& r = invokes_[i];
      if (r.cancelled) break;
      Component* target = r.target.get();
      if (!target) {
        r.cancelled = true;
        break;
      }
      if (time_.time + kTimeSlack < r.due) break;
      if (r.repeatRate > 0) {
        // The next time builds on the last due time, not on the current one, so calls do not
        // drift. With a rate of 0.01 s, due at 1.00 and a clock at 1.02, the method runs three
        // times and is next due at 1.03. Calls beyond the limit of 16 are caught up in later
        // frames.
        r.due += r.repeatRate;
      } else {
        // Marked before the call, so the method can schedule itself again and IsInvoking does not
        // count the call in progress.
        r.cancelled = true;
      }
      std::string method = r.method;  // the call may grow invokes_
      target->CallMethod(method);
      // Looked up afresh, since the call may have moved the records and left r dangling.
      if (!(invokes_[i].repeatRate > 0)) break;
    }
  }
  std::erase_if(invokes_, [](const InvokeRecord& r) { return r.cancelled; });
}

// --- destruction ---

void Engine::Destroy(Node* node, float delay) {
  if (!node) return;
  // Even with no delay the node lives until FlushDestroys at the end of a frame. The delay runs on
  // game time.
  destroys_.push_back({Ref<Object>(node), true, time_.time + std::max(0.0f, delay)});
}

void Engine::Destroy(Component* component, float delay) {
  if (!component) return;
  destroys_.push_back({Ref<Object>(component), false, time_.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Node* node) {
  if (node) Lifecycle::DestroyNodeNow(node);
}

void Engine::DestroyImmediate(Component* component) {
  if (component) Lifecycle::DestroyComponentNow(component);
}

void Engine::FlushDestroys() {
  // OnDestroy may ask for more destruction: repeat until nothing due is left.
  for (int round = 0; round < 16; ++round) {
    bool any = false;
    // Due records are moved out before anything is destroyed, because OnDestroy may add to
    // destroys_. Requests still left after 16 rounds wait for the next frame.
    std::vector<DestroyRecord> due;
    std::vector<DestroyRecord> later;
    for (auto& d : destroys_) {
      if (time_.time + kTimeSlack >= d.due)
        due.push_back(std::move(d));
      else
        later.push_back(std::move(d));
    }
    destroys_ = std::move(later);
    for (auto& d : due) {
      Object* o = d.target.get();
      // The object may already be gone, for example when it was queued twice or went along with
      // its node. A round that finds only such records ends the loop.
      if (!o) continue;
      any = true;
      if (d.isNode)
        Lifecycle::DestroyNodeNow(static_cast<Node*>(o));
      else
        Lifecycle::DestroyComponentNow(static_cast<Component*>(o));
    }
    if (!any) break;
  }
}

// --- cloning ---

namespace {
struct ClonePair {
  const Component* original;
  Component* copy;
};

// Builds the copied nodes and components with their fields still at their defaults, and records
// each original with its copy. Fields have to wait, because one may refer to a node that the walk
// has not reached yet.
std::unique_ptr<Node> CloneTree(const Node* original, RemapTable& map,
                                std::vector<ClonePair>& pairs) {
  auto copy = std::make_unique<Node>(original->name);
  map.Add(original, copy.get());
  copy->tag = original->tag;
  copy->layer = original->layer;
  copy->SetLocalPosition(original->localPosition());
  copy->SetLocalRotation(original->localRotation());
  copy->SetLocalScale(original->localScale());
  if (!original->activeSelf()) copy->SetActive(false);
  for (const auto& c : original->components()) {
    const TypeInfo& type = c->Type();
    // A type that cannot be created is left out of the copy, and the rest of the tree is still
    // copied.
    if (!type.create) {
      Debug::LogError("Instantiate: component type '" + type.name + "' cannot be copied", original);
      continue;
    }
    // Attached while the copy is detached, so no life-cycle call happens yet.
    Component* cc = copy->AddComponent(type);
    map.Add(c.get(), cc);
    pairs.push_back({c.get(), cc});
  }
  for (const auto& child : original->children()) {
    copy->AdoptDetached(CloneTree(child.get(), map, pairs));
  }
  return copy;
}
}  // namespace

Node* Engine::Instantiate(const Node* original, Node* parent) {
  if (!original) return nullptr;
  RemapTable map;
  std::vector<ClonePair> pairs;
  std::unique_ptr<Node> copy = CloneTree(original, map, pairs);
  // The map is complete by now, so a field that refers to something inside the original tree can
  // be pointed at its copy, such as a child's reference to a component on its parent.
  for (const ClonePair& p : pairs) {
    for (const FieldInfo& f : p.original->Type().fields) f.copy(*p.copy, *p.original, map);
    // Written directly, because SetEnabled would notify Lifecycle before the copy is attached.
    if (!p.original->enabled()) p.copy->enabled_ = false;
  }
  Node* raw = copy.get();
  if (parent) {
    parent->AdoptDetached(std::move(copy));
    // The life cycle starts only after the fields are filled in, so Awake sees the copied values.
    Lifecycle::Refresh(raw);
  } else {
    Scene* scene = active_ ? active_.get() : &CreateScene("Untitled");
    scene->AddRoot(std::move(copy));
  }
  return raw;
}

// --- messages ---

int Engine::SendMessage(Node* node, std::string_view method, const std::any& argument) {
  if (!node || !node->activeInHierarchy()) return 0;
  Ref<Node> self(node);
  // A handler may add or destroy components, so the targets are collected first as Refs. If the
  // node itself goes, the loop stops.
  std::vector<Ref<Component>> targets;
  for (const auto& c : node->components()) targets.emplace_back(c.get());
  int taken = 0;
  for (const auto& rc : targets) {
    Component* c = rc.get();
    if (!c) continue;
    if (const Method* m = c->Type().FindMethod(method)) {
      (*m)(*c, argument);
      ++taken;
    }
    if (!self) break;
  }
  return taken;
}

// --- application ---

void Engine::ApplicationPause(bool paused) {
  // A copy, because a handler may enable components and so grow live_. Those that went inactive in
  // the meantime are skipped.
  std::vector<Ref<Component>> targets = live_;
  for (const auto& rc : targets)
    if (Component* c = rc.get(); c && c->live_) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
  std::vector<Ref<Component>> targets = live_;
  for (const auto& rc : targets)
    if (Component* c = rc.get(); c && c->live_) c->OnApplicationQuit();
}

// --- scenes ---

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  if (buildIndex < 0) return;
  // Registering index 3 first leaves 0 to 2 without a builder, and BuildStaged reports those as
  // not registered. Registering an index again replaces its scene.
  if (static_cast<std::size_t>(buildIndex) >= buildScenes_.size())
    buildScenes_.resize(buildIndex + 1);
  buildScenes_[buildIndex] = BuildScene{std::move(name), std::move(builder)};
}

void Engine::LoadScene(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  // The load is only queued; StepPendingLoad carries it out at the end of a frame.
  pendingLoads_.push_back(PendingLoad{buildIndex, op, nullptr});
}

void Engine::LoadScene(std::string_view name) {
  // When several scenes share a name, the one with the lowest index is loaded.
  for (std::size_t i = 0; i < buildScenes_.size(); ++i)
    if (buildScenes_[i].name == name) return LoadScene(static_cast<int>(i));
  Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded: it is not registered");
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  auto op = std::make_shared<AsyncOperation>();
  pendingLoads_.push_back(PendingLoad{buildIndex, op, nullptr});
  return op;
}

std::unique_ptr<Scene> Engine::BuildStaged(int buildIndex, std::string& error) {
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildScenes_.size() ||
      !buildScenes_[buildIndex].builder) {
    error = "Scene with build index " + std::to_string(buildIndex) + " is not registered";
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(buildScenes_[buildIndex].name, buildIndex);
  if (!buildScenes_[buildIndex].builder(*scene, error)) return nullptr;
  return scene;
}

void Engine::StepPendingLoad() {
  // Handles only the front of the queue, at most one load per call. A load that may not activate
  // yet keeps its built scene at progress 0.9 and holds back those behind it.
  if (pendingLoads_.empty()) return;
  PendingLoad& p = pendingLoads_.front();
  if (!p.staged) {
    std::string error;
    p.staged = BuildStaged(p.buildIndex, error);
    if (!p.staged) {
      Debug::LogError(error);
      p.op->error = error;
      sceneLoadError_ = error;
      p.op->isDone = true;
      pendingLoads_.erase(pendingLoads_.begin());
      return;
    }
    p.op->progress = 0.9f;
  }
  if (!p.op->allowSceneActivation) return;
  // Scene and operation are taken out and the entry erased before activation, because code in the
  // new scene may queue another load and invalidate p.
  std::unique_ptr<Scene> scene = std::move(p.staged);
  std::shared_ptr<AsyncOperation> op = p.op;
  pendingLoads_.erase(pendingLoads_.begin());
  ActivateScene(std::move(scene));
  op->progress = 1;
  op->isDone = true;
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
  std::string e;
  // The new scene is built before the old one is touched, so a failed build leaves the active
  // scene running.
  std::unique_ptr<Scene> scene = BuildStaged(buildIndex, e);
  if (!scene) {
    if (error) *error = e;
    Debug::LogError(e);
    return false;
  }
  ActivateScene(std::move(scene));
  return true;
}

Scene& Engine::CreateScene(std::string name) {
  auto scene = std::make_unique<Scene>(std::move(name), -1);
  // Moving the pointer does not move the scene, so the reference stays valid after ActivateScene
  // takes ownership.
  Scene& ref = *scene;
  ActivateScene(std::move(scene));
  return ref;
}

void Engine::UnloadScene(std::unique_ptr<Scene> scene) {
  // Systems are told first, while the scene's nodes still exist.
  for (auto& s : systems_) s->SceneUnloading(*scene);
  // Tearing down one root may destroy another, so they are held as Refs. They go in reverse order,
  // last root first.
  std::vector<Ref<Node>> roots;
  for (const auto& r : scene->rootNodes()) roots.emplace_back(r.get());
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (Node* n = it->get()) Lifecycle::TearDown(n);
  scene->loaded_ = false;
  // Freed at the end of the frame: code of the old scene may still be on the stack.
  if (inFrame_)
    retiredScenes_.push_back(std::move(scene));
  else
    scene.reset();
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
  // active_ is empty while the old scene is torn down, so searches made by its components cover
  // only the kept scene.
  if (active_) UnloadScene(std::move(active_));
  active_ = std::move(scene);
  active_->loaded_ = true;
  // Collected first, because Awake and OnEnable may add or remove roots while this loop runs.
  std::vector<Ref<Node>> roots;
  for (const auto& r : active_->rootNodes()) roots.emplace_back(r.get());
  for (const auto& r : roots)
    if (Node* n = r.get()) Lifecycle::Refresh(n);
}

void Engine::DontDestroyOnLoad(Node* node) {
  if (!node) return;
  if (node->parent()) {
    Debug::LogWarning("DontDestroyOnLoad only works for root nodes", node);
    // Only whole trees move, so a child takes its root and everything under it along.
    node = node->root();
  }
  if (node->scene() == keep_.get()) return;
  Scene* from = node->scene();
  // Ownership passes from the old scene to keep_. A node that belongs to no scene stays where it
  // is.
  std::unique_ptr<Node> owned = from ? from->TakeRoot(node) : nullptr;
  if (!owned) return;
  keep_->AddRoot(std::move(owned));
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  // The active scene comes first, so FindNode prefers its nodes to kept ones of the same name.
  if (active_ && active_->isLoaded()) out.push_back(active_.get());
  if (keep_) out.push_back(keep_.get());
  return out;
}

Node* Engine::FindNode(std::string_view name) const {
  for (Scene* s : loadedScenes()) {
    // A name with a slash is taken as a path and looked up by the scene itself.
    if (name.find('/') != std::string_view::npos) {
      if (Node* n = s->FindPath(name); n && n->activeInHierarchy()) return n;
      continue;
    }
    std::vector<Node*> stack;
    // Pushing in reverse makes the stack give nodes in tree order: with roots A and B and a child
    // C under A, the visits are A, C, B.
    for (auto it = s->rootNodes().rbegin(); it != s->rootNodes().rend(); ++it)
      stack.push_back(it->get());
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      // An inactive node hides its whole subtree, as its children are never pushed.
      if (!n->activeInHierarchy()) continue;
      if (n->name == name) return n;
      for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
        stack.push_back(it->get());
    }
  }
  return nullptr;
}

std::vector<Node*> Engine::FindNodesWithTag(std::string_view tag) const {
  std::vector<Node*> out;
  for (Scene* s : loadedScenes()) {
    // The same walk as in FindNode, so matches come out in tree order, active scene first.
    std::vector<Node*> stack;
    for (auto it = s->rootNodes().rbegin(); it != s->rootNodes().rend(); ++it)
      stack.push_back(it->get());
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (!n->activeInHierarchy()) continue;
      if (n->tag == tag) out.push_back(n);
      for (auto it = n->children().rbegin(); it != n->children().rend(); ++it)
        stack.push_back(it->get());
    }
  }
  return out;
}

}  // namespace engine
