// The game's door to the renderer: draw a camera into a target now, read a target back,
// save a picture. Everything goes to the current engine's render system; without one the
// calls log an error and do nothing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Camera;
class RenderTexture;
class Texture;

class Graphics {
 public:
  // Draws `camera` into `target` (null: the screen) with the canvases it shows.
  static void RenderCamera(const Camera& camera, const RenderTexture* target);
  // The whole target (null: the screen), rows bottom first; without alpha every pixel is
  // opaque. Null when nothing can be read.
  static std::unique_ptr<Texture> ReadPixels(const RenderTexture* target, bool withAlpha);
  // Encodes the texture as JPEG (quality 1 to 100) and writes it, replacing the file.
  [[nodiscard]] static bool SaveJPG(const Texture& texture, const std::filesystem::path& path,
                                    int quality, std::string& error);
  // PNG for a .png file name, else JPEG at quality 90.
  [[nodiscard]] static bool SavePicture(const Texture& texture, const std::filesystem::path& path,
                                        std::string& error);
};

}  // namespace engine
