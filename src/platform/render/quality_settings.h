// The graphics quality levels, from the cheapest (0) to the best. The level decides
// whether shadows are drawn at all, the shadow map's size and vertical sync; the game's
// own quality steps switch lights and shaders on top of this.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  int shadowResolution = 2048;  // texels per side of the shadow map
  float shadowDistance = 40;    // world units from the camera
  int vSyncCount = 1;           // 0: off, 1: every refresh
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int GetQualityLevel();
  // Clamped to the known levels.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  static const QualityLevel& current();

  // Overrides of the current level's values (reset by SetQualityLevel).
  static ShadowQuality shadows();
  static void SetShadows(ShadowQuality quality);
  static int vSyncCount();
  static void SetVSyncCount(int count);
  static float shadowDistance();
  static void SetShadowDistance(float distance);

  // Back to the best level with no overrides (tests).
  static void Reset();
};

}  // namespace engine
