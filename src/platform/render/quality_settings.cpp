/*
 * Keeps one active quality level as a copy of an entry in a fixed table, so its values can be
 * overridden without touching the table. Selecting a level copies the entry afresh, which drops
 * earlier overrides, and the getters read the copy.
 */
#include "platform/render/quality_settings.h"

#include <algorithm>

namespace engine {

namespace {

struct State {
  int level = 2;
  QualityLevel active;
};

const std::vector<QualityLevel>& Levels() {
  static const std::vector<QualityLevel> levels = {
      {"Low", ShadowQuality::Disable, 512, 20, 1},
      {"Medium", ShadowQuality::HardOnly, 1024, 30, 1},
      {"High", ShadowQuality::All, 2048, 40, 1},
  };
  return levels;
}

State& S() {
  // Calling Levels() here builds the table before the copy is taken; index 2 is "High".
  static State state{2, Levels()[2]};
  return state;
}

}  // namespace

const std::vector<QualityLevel>& QualitySettings::levels() { return Levels(); }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const auto& l : Levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return S().level; }

void QualitySettings::SetQualityLevel(int index, bool) {
  // Keeps the table lookup below in range: -1 becomes 0 and 7 becomes 2.
  index = std::clamp(index, 0, static_cast<int>(Levels().size()) - 1);
  S().level = index;
  S().active = Levels()[static_cast<std::size_t>(index)];
}

const QualityLevel& QualitySettings::current() { return S().active; }

ShadowQuality QualitySettings::shadows() { return S().active.shadows; }
void QualitySettings::SetShadows(ShadowQuality quality) { S().active.shadows = quality; }
int QualitySettings::vSyncCount() { return S().active.vSyncCount; }
// A negative count is stored as 0, which means off.
void QualitySettings::SetVSyncCount(int count) { S().active.vSyncCount = std::max(0, count); }
float QualitySettings::shadowDistance() { return S().active.shadowDistance; }
void QualitySettings::SetShadowDistance(float d) { S().active.shadowDistance = std::max(0.0f, d); }

void QualitySettings::Reset() { SetQualityLevel(static_cast<int>(Levels().size()) - 1); }

}  // namespace engine
