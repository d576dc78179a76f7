// The game's shared static helpers: placing one node on another, mapping world points to
// canvas positions, setting the edges of interface rectangles, delayed actions,
// shuffling, hexadecimal colours, view tests, 2D turning and fitting, string cutting and
// line breaking, low-discrepancy and grid distributions.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/rect.h"

namespace engine {
class BoxCollider2D;
class Camera;
class Canvas;
class Component;
class Node;
class Object;
class RectTransform;
}  // namespace engine

class Extensions {
 public:
  // A cell of DistributeGrid's grid.
  struct GridNode {
    int x = 0;
    int y = 0;
    // False when a cell with the same x and y is in `nodes` already.
    bool CheckIfUnique(const std::vector<GridNode>& nodes) const;
  };

  // --- placement ---
  // t1 takes t2's world position and rotation and its local scale.
  static void SetTransform(engine::Node* t1, const engine::Node* t2);
  static void SetTransform(engine::Component* o, const engine::Node* t);
  // World positions and local scales added (subtracted).
  static void PlusTransform(engine::Node* t1, const engine::Node* t2);
  static void MinusTransform(engine::Node* t1, const engine::Node* t2);
  // World position zero, no rotation, local scale zero.
  static void TransformZero(engine::Node* t1);
  // The first node named `name` in `target` and below, depth first, `target` first.
  static engine::Node* Search(engine::Node* target, std::string_view name);

  // --- canvas ---
  // The point's viewport position seen by `camera`, as an anchored position from the
  // centre of the canvas's rectangle (canvas units).
  static engine::Vector2 WorldToCanvas(const engine::Node* canvas, const engine::Camera* camera,
                                       const engine::Vector3& worldPosition);
  static engine::Vector2 WorldToCanvas(const engine::Canvas* canvas, const engine::Camera* camera,
                                       const engine::Vector3& worldPosition);
  static void SetLeft(engine::RectTransform* rt, float left);
  static void SetRight(engine::RectTransform* rt, float right);
  static void SetTop(engine::RectTransform* rt, float top);
  static void SetBottom(engine::RectTransform* rt, float bottom);
  // The world x at which `o` touches the left (right) edge of the main camera's view with
  // its 2D collider, at o's depth; `o` is moved there and the x returned.
  static float AnchorToLeft(engine::Node* o);
  static float AnchorToRight(engine::Node* o);
  static engine::Vector3 ScreenVectorToWorld(const engine::Vector2& v, float distance);

  // --- time ---
  // A routine of `mb`: waits `delay` seconds of game time, then calls `f`.
  static void Invoke(engine::Component* mb, std::function<void()> f, float delay);
  // A routine that waits `delay` seconds, then deactivates `o` (start it on a component).
  static engine::Routine HideDelay(engine::Ref<engine::Node> o, float delay);

  // --- random ---
  // Fisher-Yates from the top, drawing from the library's own generator.
  template <typename T>
  static std::vector<T>& Shuffle(std::vector<T>& list) {
    std::size_t n = list.size();
    while (n > 1) {
      std::uniform_int_distribution<std::size_t> pick(0, n - 1);
      const std::size_t k = pick(rng());
      --n;
      std::swap(list[k], list[n]);
    }
    return list;
  }
  // The library's generator, seeded from the clock on first use.
  static std::mt19937& rng();
  static void SeedRng(std::uint32_t seed);

  // --- colours ---
  // Six or more hexadecimal digits, no '#': red, green, blue; alpha 1. Throws
  // std::invalid_argument for text that is not.
  static engine::Color HexToColor(std::string_view hex);
  // Six upper-case digits of the red, green and blue bytes, no '#'.
  static std::string ColorToHex(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  static std::string ColorToHex(const engine::Color& color);

  // --- views ---
  // False as soon as the node's position lies outside one plane of the camera's view.
  static bool IsTargetVisible(const engine::Camera* c, const engine::Node* go);

  // --- 2D ---
  static void LookAt2D(engine::Node* o, const engine::Node* target, float maxTurnSpeed);
  static void LookAt2D(engine::Node* o, const engine::Vector3& target, float maxTurnSpeed);
  static void LookRotation2D(engine::Node* o, const engine::Vector2& dir, float maxTurnSpeed);
  static engine::Vector2 ForwardOnly(const engine::Node* node, const engine::Vector2& vector);
  static engine::Vector2 RightOnly(const engine::Node* node, const engine::Vector2& vector);
  // Counter-clockwise for positive degrees.
  static engine::Vector2 Rotate(const engine::Vector2& v, float degrees);
  static void Colliders2DSetActive(engine::Node* gameObject, bool czy);
  // The box around the sprite renderers of `go` and its active descendants.
  static engine::Bounds CalculateBounds(engine::Node* go);
  static void Fit(engine::Node* go, engine::Node* fit, engine::Node* transformRef = nullptr);
  static void FitByCollider(engine::Node* go, const engine::Bounds& b2,
                            engine::Node* transformRef = nullptr);
  static engine::Vector3 ScaleToFitByCollider(engine::Node* go, const engine::Bounds& b2);
  // The world box of the node's 2D collider (an empty box at the origin without one).
  static engine::Bounds Collider2DBounds(const engine::Node* go);

  // --- distributions ---
  static float HaltonSequence(int index, int haltonBase);
  static void DistributeHalton(const engine::Rect& rect, const std::vector<engine::Node*>& objects,
                               bool localPosition);
  // Needs X and Y of at least 2 and no more objects than X x Y cells.
  static void DistributeGrid(const engine::Rect& rect, const std::vector<engine::Node*>& objects,
                             int X, int Y, float variance, bool localPosition);
  static void DistributeGrid(const engine::BoxCollider2D& collider,
                             const std::vector<engine::Node*>& objects, int X, int Y,
                             float variance, bool localPosition);

  // --- numbers and text (text counted in characters, not bytes) ---
  static float SmoothStep(float edge0, float edge1, float x);
  static float SmoothStep2(float edge0, float edge1, float x);
  static int Increment(int val, int max, int min);
  // 0 for none; otherwise the decimal parse (std::invalid_argument when it is not a
  // number, std::out_of_range when it does not fit).
  static int ParseInt(const char* s);
  static int ParseInt(const std::string& s);
  // "01H 02M 05S": hours of the day, minutes, seconds.
  static std::string Seconds2String(double secs);
  static std::string FitString(std::string_view str, int capcity);
  static std::string BreakString(std::string_view text, int maxLength, int maxLines);
  // The local time in 100-nanosecond ticks since 1 January of year 1, then the object's
  // instance number.
  static std::string GetUniqueIdentifier(const engine::Object* o);

  // --- device ---
  // The device report written to the log at start and shown on the about screen: model,
  // system, memory, graphics driver, processors, sensors, screen and input, each after a
  // "[label]" on its own line. Headless runs report a null graphics device and no display.
  static std::string GetSystemInfo();

 private:
  static engine::Routine DelayedCall(std::function<void()> f, float delay);
};
