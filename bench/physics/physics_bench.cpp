// The cost of one physics step on a board: 30 cubes resting on the ground (a dozen of them
// inside the 12 trigger fields, as letter cubes lie in their fields) against a step of an
// empty world measured in the same run. Prints microseconds per step and the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // seconds
constexpr int kCubes = 30;
constexpr int kFields = 12;

// Microseconds per step of the last run of each benchmark, for the closing ratio.
double g_emptyMicros = 0;
double g_boardMicros = 0;
double g_awakeMicros = 0;

void BuildBoard() {
  Node* ground = Node::Create("ground");
  ground->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->size = {40, 1, 40};
  // Fields in a row of 12 along x, each a 1.2 x 1 x 1.2 trigger on the board.
  for (int i = 0; i < kFields; ++i) {
    Node* f = Node::Create("pole" + std::to_string(i));
    f->SetPosition({-9.9f + 1.8f * static_cast<float>(i), 0.5f, 0});
    auto* box = f->AddComponent<BoxCollider>();
    box->size = {1.2f, 1, 1.2f};
    box->isTrigger = true;
  }
  // One cube in every field, the rest in rows behind them.
  for (int i = 0; i < kCubes; ++i) {
    Node* c = Node::Create("kostka" + std::to_string(i));
    float x = i < kFields ? -9.9f + 1.8f * static_cast<float>(i)
                          : -8.0f + 1.6f * static_cast<float>((i - kFields) % 9);
    float z = i < kFields ? 0 : 3.0f + 2.0f * static_cast<float>((i - kFields) / 9);
    c->SetPosition({x, 0.5f, z});
    c->AddComponent<BoxCollider>();
    c->AddComponent<Rigidbody>();
  }
}

template <typename F>
double Measure(benchmark::State& state, F&& step) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double micros = seconds * 1e6 / static_cast<double>(state.iterations());
  state.counters["us_per_step"] = micros;
  return micros;
}

void BM_EmptyWorldStep(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  PhysicsWorld& world = PhysicsWorld::Require();
  g_emptyMicros = Measure(state, [&] { world.FixedStep(kStep); });
}
BENCHMARK(BM_EmptyWorldStep)->Unit(benchmark::kMicrosecond);

void BM_RestingCubesAndTriggerFields(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  BuildBoard();
  PhysicsWorld& world = PhysicsWorld::Require();
  // Settle: the cubes come to rest and fall asleep (Bullet waits two seconds).
  for (int i = 0; i < 200; ++i) world.FixedStep(kStep);
  g_boardMicros = Measure(state, [&] { world.FixedStep(kStep); });
  state.counters["touching_pairs"] = world.contactPairCount();
}
BENCHMARK(BM_RestingCubesAndTriggerFields)->Unit(benchmark::kMicrosecond);

// The same board with every cube kept awake, as while a child drags cubes about.
void BM_AwakeCubesAndTriggerFields(benchmark::State& state) {
  Engine e;
  e.CreateScene("bench");
  BuildBoard();
  PhysicsWorld& world = PhysicsWorld::Require();
  for (int i = 0; i < 200; ++i) world.FixedStep(kStep);
  std::vector<Rigidbody*> bodies = e.FindObjectsOfType<Rigidbody>();
  g_awakeMicros = Measure(state, [&] {
    for (Rigidbody* rb : bodies) rb->WakeUp();
    world.FixedStep(kStep);
  });
}
BENCHMARK(BM_AwakeCubesAndTriggerFields)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_emptyMicros > 0) {
    std::printf("empty world: %.2f us per step\n", g_emptyMicros);
    std::printf("30 resting cubes + 12 trigger fields: %.2f us per step, %.1fx the empty world\n",
                g_boardMicros, g_boardMicros / g_emptyMicros);
    std::printf("the same kept awake: %.2f us per step, %.1fx the empty world\n", g_awakeMicros,
                g_awakeMicros / g_emptyMicros);
  }
  return 0;
}
