// What the last frame drew: counts a backend keeps so tests and benchmarks can see the
// work without looking at pixels.
#pragma once

namespace engine {

struct RenderStats {
  int passes = 0;         // cameras drawn (also into targets)
  int drawItems = 0;      // meshes and sprites
  int shadowCasters = 0;  // drawn into shadow maps
  int particleQuads = 0;
  int uiTriangles = 0;       // canvases drawn by cameras
  int overlayTriangles = 0;  // screen overlays and debug boxes
  int presents = 0;          // frames shown since the backend started
};

}  // namespace engine
