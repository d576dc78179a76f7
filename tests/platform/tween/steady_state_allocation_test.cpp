// A steady set of tweens advances without touching the heap: the game keeps hundreds of
// tiles and letters tweening, and a frame that allocates for each would stutter on the
// tablets the game runs on. Counts every operator new of this test program while the
// runner steps.
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/tween/tween_system.h"
#include "tween_fixture.h"

namespace {
bool g_counting = false;
std::size_t g_allocations = 0;

void* Allocate(std::size_t size) noexcept {
  if (g_counting) ++g_allocations;
  return std::malloc(size ? size : 1);
}
}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace tween_test {
namespace {

using engine::Tween;

class SteadyStateTest : public TweenTest {};

TEST_F(SteadyStateTest, AdvancingLiveTweensAllocatesNothing) {
  constexpr int kNodes = 300;
  std::vector<engine::Node*> nodes;
  std::vector<float> alphas(kNodes, 1.0f);
  std::vector<engine::Color> colours(kNodes);
  int updates = 0;
  for (int i = 0; i < kNodes; ++i) {
    engine::Node* n = MakeNode();
    nodes.push_back(n);
    Fader* f = n->AddComponent<Fader>();
    // Long enough to stay alive through the whole test; every kind of tween is here.
    Tween::Move(n, {1, 2, 3}, 100.0f).SetEase(engine::Ease::InOutQuad);
    Tween::Scale(n, {2, 2, 2}, 100.0f).SetDelay(0.05f).OnUpdate([&updates](float) { ++updates; });
    Tween::RotateY(n, -90, 100.0f).SetEase(engine::Ease::OutElastic);
    Tween::RotateBy(n, {1, 1, 0}, 720, 100.0f, i % 2 == 0);
    Tween::Rotate(n, engine::math::Euler(10, 20, 30), 100.0f).SetEase(engine::Ease::Spring);
    Tween::Value(f, 1.0f, 0.0f, 100.0f, [a = &alphas[i]](float v) { *a = v; });
    Tween::Value(engine::Color::White(), engine::Color::Clear(), 100.0f,
                 [c = &colours[i]](engine::Color v) { *c = v; });
  }
  RunFrames(5);  // past the delays: every tween has started

  auto* runner = engine_.GetSystem<engine::TweenSystem>();
  ASSERT_NE(runner, nullptr);
  g_counting = true;
  g_allocations = 0;
  for (int frame = 0; frame < 50; ++frame) runner->Animate(0.02f);
  g_counting = false;

  EXPECT_EQ(g_allocations, 0u);
  EXPECT_EQ(Tween::RunningCount(), kNodes * 7);
  EXPECT_GT(updates, 0);
  EXPECT_LT(alphas[0], 1.0f);
}

}  // namespace
}  // namespace tween_test
