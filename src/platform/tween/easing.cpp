// Ease -> curve lookup: a table of curve family by direction, so adding a family is one
// row here and one file.
#include "platform/tween/easing.h"

#include <iterator>

#include "platform/tween/easing_curves.h"

namespace engine {

namespace {

enum Family { kLinear, kQuad, kCubic, kSine, kBack, kElastic, kSpring, kFamilyCount };
enum Direction { kIn, kOut, kInOut, kDirectionCount };

// Families with one shape (linear, spring) use it for every direction.
constexpr easing::Curve kCurves[kFamilyCount][kDirectionCount] = {
    {easing::Linear, easing::Linear, easing::Linear},
    {easing::InQuad, easing::OutQuad, easing::InOutQuad},
    {easing::InCubic, easing::OutCubic, easing::InOutCubic},
    {easing::InSine, easing::OutSine, easing::InOutSine},
    {easing::InBack, easing::OutBack, easing::InOutBack},
    {easing::InElastic, easing::OutElastic, easing::InOutElastic},
    {easing::Spring, easing::Spring, easing::Spring},
};

struct Slot {
  Family family;
  Direction direction;
};

// In the order of the Ease enumerators.
constexpr Slot kSlots[] = {
    {kLinear, kIn},                                         // Linear
    {kQuad, kIn},    {kQuad, kOut},    {kQuad, kInOut},     // quad
    {kCubic, kIn},   {kCubic, kOut},   {kCubic, kInOut},    // cubic
    {kSine, kIn},    {kSine, kOut},    {kSine, kInOut},     // sine
    {kBack, kIn},    {kBack, kOut},    {kBack, kInOut},     // back
    {kElastic, kIn}, {kElastic, kOut}, {kElastic, kInOut},  // elastic
    {kSpring, kIn},                                         // Spring
};
static_assert(std::size(kSlots) == kEaseCount, "one slot per Ease");

}  // namespace

float Evaluate(Ease ease, float t) {
  // The curves only meet their end points approximately (elastic, spring), and a tween's
  // first and last steps must sit exactly on its start and target. NaN counts as the start.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  const int index = static_cast<int>(ease);
  if (index < 0 || index >= kEaseCount) return t;
  const Slot slot = kSlots[index];
  return kCurves[slot.family][slot.direction](t);
}

}  // namespace engine
