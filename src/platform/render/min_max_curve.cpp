/*
 * Draws values from a constant or a range and reads and writes both as JSON.
 */
#include "platform/render/min_max_curve.h"

namespace engine {

float MinMaxCurve::Evaluate(std::mt19937& rng) const {
  if (isConstant()) return max;
  // The distribution needs its lower end first, so a range of [5, 2] draws from 2 to 5.
  std::uniform_real_distribution<float> d(std::min(min, max), std::max(min, max));
  return d(rng);
}

void FieldCodec<MinMaxCurve>::Load(const nlohmann::json& j, MinMaxCurve& v, LoadContext&) {
  if (j.is_number()) {
    v = MinMaxCurve(codec_detail::Number(j));
    return;
  }
  auto n = codec_detail::Numbers(j, 2, 2, "a number or [min, max]");
  v = MinMaxCurve(n[0], n[1]);
}

nlohmann::json FieldCodec<MinMaxCurve>::Dump(const MinMaxCurve& v, DumpContext&) {
  // Equal ends collapse to one number, which loads back as the same curve.
  if (v.isConstant()) return v.max;
  return {v.min, v.max};
}

}  // namespace engine
