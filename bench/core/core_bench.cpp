// Costs of the engine core, each measured against a plain loop doing the same
// bookkeeping in the same run: resuming routines, and copying a node tree.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/type_info.h"

using namespace engine;

namespace {

// Sets two engine operations, a frame that resumes many coroutines and a copy of a 20-node tree,
// beside hand-written twins that use the same counts and counter names, so their figures divide
// directly. Scenes and data are built before the timed loops. The two copy benchmarks also stop
// the clock while a copy is destroyed.
constexpr int kRoutines = 10000;

class Waiter : public Component {
  ENGINE_COMPONENT(Waiter)
 public:
  long resumes = 0;
  // Never finishes, so a routine started once still has work in every later frame.
  Routine Loop() {
    for (;;) {
      ++resumes;
      co_await NextFrame();
    }
  }
};

class Payload : public Component {
  ENGINE_COMPONENT(Payload)
 public:
  float speed = 1;
  int count = 3;
  std::string label = "kostka";
  Ref<Node> target;
};

}  // namespace

ENGINE_REGISTER(Waiter, Component) {}
ENGINE_REGISTER(Payload, Component) {
  ENGINE_FIELD(speed);
  ENGINE_FIELD(count);
  ENGINE_FIELD(label);
  ENGINE_FIELD(target);
}

namespace {

// 10,000 routines each waiting one frame: the cost of one frame's resumes.
void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  Node* n = Node::Create("waiters");
  Waiter* w = n->AddComponent<Waiter>();
  // All the routines belong to one component and raise one counter, as the plain loop's records
  // share one long.
  for (int i = 0; i < kRoutines; ++i) w->StartCoroutine(w->Loop());
  for (auto _ : state) e.Frame(0.02);
  state.SetItemsProcessed(state.iterations() * kRoutines);
  // A rate inverted is seconds per item: 100 frames in 0.025 s make 1,000,000 resumes, 40 million
  // a second, shown as 25n.
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kRoutines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesWaitingAFrame)->Unit(benchmark::kMicrosecond);

// The same bookkeeping by hand: a record per waiter, a frame check and an indirect call.
struct PlainWaiter {
  // Frame in which the record last ran; 0 lies before the first pass, which is frame 1.
  std::uint64_t suspendedFrame = 0;
  long* resumes;
  void (*resume)(PlainWaiter&);
};
void BM_RoutinesBaselinePlainLoop(benchmark::State& state) {
  long resumes = 0;
  std::vector<std::unique_ptr<PlainWaiter>> waiters;
  for (int i = 0; i < kRoutines; ++i)
    waiters.push_back(std::make_unique<PlainWaiter>(
        PlainWaiter{0, &resumes, [](PlainWaiter& p) { ++*p.resumes; }}));
  std::uint64_t frame = 0;
  for (auto _ : state) {
    // Must advance before the pass: with the number unchanged, the check below would skip every
    // record that ran last time.
    ++frame;
    for (auto& p : waiters) {
      if (p->suspendedFrame >= frame) continue;
      p->resume(*p);
      p->suspendedFrame = frame;
    }
    benchmark::DoNotOptimize(resumes);
  }
  state.SetItemsProcessed(state.iterations() * kRoutines);
  state.counters["ns_per_routine"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kRoutines),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutinesBaselinePlainLoop)->Unit(benchmark::kMicrosecond);

// A template of 20 nodes (a root with 19 children in two levels), 3 components each.
Node* BuildTemplate() {
  Node* root = Node::Create("template");
  std::vector<Node*> all{root};
  // Parent index is (i - 1) / 3: nodes 1 to 3 hang from the root, 4 to 12 from nodes 1 to 3, and
  // 13 to 19 from nodes 4 to 6.
  for (int i = 1; i < 20; ++i)
    all.push_back(Node::Create("n" + std::to_string(i), all[(i - 1) / 3]));
  // With 20 nodes, c * 7 gives targets 0, 7 and 14 for each node's three components, so every
  // reference stays inside the tree.
  for (Node* n : all)
    for (int c = 0; c < 3; ++c) n->AddComponent<Payload>()->target = all[(c * 7) % all.size()];
  root->SetActive(false);  // a template waits inactive, as content keeps them
  return root;
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  Node* tmpl = BuildTemplate();
  for (auto _ : state) {
    Node* copy = e.Instantiate(tmpl);
    benchmark::DoNotOptimize(copy);
    // Destroying each copy keeps the scene from growing with the iterations; the pause keeps that
    // cost out of the figure.
    state.PauseTiming();
    e.DestroyImmediate(copy);
    state.ResumeTiming();
  }
  state.counters["ns_per_copy"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

// The same bookkeeping by hand: allocate 20 nodes with 3 components, copy the fields,
// and remap references through a hash map.
struct PlainComponent {
  float speed = 1;
  int count = 3;
  std::string label = "kostka";
  const void* target = nullptr;
};
struct PlainNode {
  std::string name;
  std::vector<std::unique_ptr<PlainComponent>> components;
  std::vector<std::unique_ptr<PlainNode>> children;
};
// Copies depth first and records old to new addresses for nodes only. Copied components still
// point into the source tree until Remap runs.
std::unique_ptr<PlainNode> PlainCopy(const PlainNode& n,
                                     std::unordered_map<const void*, const void*>& map) {
  auto copy = std::make_unique<PlainNode>();
  copy->name = n.name;
  map[&n] = copy.get();
  for (const auto& c : n.components)
    copy->components.push_back(std::make_unique<PlainComponent>(*c));
  for (const auto& ch : n.children) copy->children.push_back(PlainCopy(*ch, map));
  return copy;
}
// Needs the finished map, since a target may be copied after the component that refers to it: the
// root's second one points at node 7. A target not in the map is left unchanged.
void Remap(PlainNode& n, const std::unordered_map<const void*, const void*>& map) {
  for (auto& c : n.components)
    if (auto it = map.find(c->target); it != map.end()) c->target = it->second;
  for (auto& ch : n.children) Remap(*ch, map);
}
void BM_InstantiateBaselinePlainLoop(benchmark::State& state) {
  auto root = std::make_unique<PlainNode>();
  std::vector<PlainNode*> all{root.get()};
  for (int i = 1; i < 20; ++i) {
    auto n = std::make_unique<PlainNode>();
    n->name = "n" + std::to_string(i);
    // The raw pointer is taken before the move empties n; the node itself stays at the same
    // address.
    all.push_back(n.get());
    all[(i - 1) / 3]->children.push_back(std::move(n));
  }
  for (PlainNode* n : all)
    for (int c = 0; c < 3; ++c) {
      auto pc = std::make_unique<PlainComponent>();
      pc->target = all[(c * 7) % all.size()];
      n->components.push_back(std::move(pc));
    }
  for (auto _ : state) {
    // A new map for each copy, so its allocations are timed, and so is its release, which comes
    // after the clock resumes.
    std::unordered_map<const void*, const void*> map;
    auto copy = PlainCopy(*root, map);
    Remap(*copy, map);
    benchmark::DoNotOptimize(copy);
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["ns_per_copy"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_InstantiateBaselinePlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
