/*
 * Samples property tracks, works out how long a state lasts, and converts keys to and from JSON.
 */
#include "platform/ui/animator_state.h"

#include <algorithm>

namespace engine {

Vector4 AnimatorState::Track::Evaluate(float t) const {
  if (keys.empty()) return Vector4(0);
  if (t <= keys.front().time) return keys.front().value;
  // Expects keys in ascending time. Keys at 0 and 0.5 with x of -300 and 0 give f = 0.5 and x =
  // -150 at t = 0.25. Of two keys sharing a time, the earlier counts at exactly that time, the
  // later just after.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t <= b.time) {
      const float span = b.time - a.time;
      const float f = span > 0 ? (t - a.time) / span : 1.0f;
      return a.value + (b.value - a.value) * f;
    }
  }
  return keys.back().value;
}

// A length of 0 is kept as given; below 0 the latest key of all tracks decides, and without keys
// the result is 0.
float AnimatorState::Length() const {
  if (length >= 0) return length;
  float end = 0;
  for (const Track& t : tracks)
    for (const Key& k : t.keys) end = std::max(end, k.time);
  return end;
}

void FieldCodec<AnimatorState::Key>::Load(const nlohmann::json& j, AnimatorState::Key& v,
                                          LoadContext&) {
  if (!j.is_object() || !j.contains("time") || !j.contains("value"))
    codec_detail::WrongType(j, "a key {\"time\": t, \"value\": v}");
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "time" && it.key() != "value")
      throw LoadError("unknown key \"" + it.key() + "\"");
  v.time = codec_detail::Number(j["time"]);
  const nlohmann::json& value = j["value"];
  v.value = Vector4(0);
  if (value.is_number()) {
    v.value.x = codec_detail::Number(value);
    return;
  }
  auto n = codec_detail::Numbers(value, 2, 4, "a number or 2 to 4 numbers");
  for (std::size_t i = 0; i < n.size(); ++i) v.value[static_cast<int>(i)] = n[i];
}

// Writes four numbers whatever was read: a key loaded as 0.5 comes out as [0.5, 0, 0, 0], which
// Load also accepts.
nlohmann::json FieldCodec<AnimatorState::Key>::Dump(const AnimatorState::Key& v, DumpContext&) {
  return {{"time", v.time}, {"value", {v.value.x, v.value.y, v.value.z, v.value.w}}};
}

}  // namespace engine
