// A value that is either a constant or drawn uniformly between two constants each time it
// is used (a particle's start speed, size, lifetime). Scene files write a number or
// [min, max].
#pragma once

#include <random>

#include "platform/core/field_codec.h"

namespace engine {

struct MinMaxCurve {
  float min = 0;
  float max = 0;

  MinMaxCurve() = default;
  MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT: a number is a curve
  MinMaxCurve(float lo, float hi) : min(lo), max(hi) {}

  float constant() const { return max; }
  bool isConstant() const { return min == max; }
  float Evaluate(std::mt19937& rng) const;
  friend bool operator==(const MinMaxCurve&, const MinMaxCurve&) = default;
};

template <>
struct FieldCodec<MinMaxCurve> {
  static void Load(const nlohmann::json& j, MinMaxCurve& v, LoadContext& ctx);
  static nlohmann::json Dump(const MinMaxCurve& v, DumpContext& ctx);
  static void Remap(MinMaxCurve&, const RemapTable&) {}
};

}  // namespace engine
