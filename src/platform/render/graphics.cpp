/*
 * Forwards camera draws and read-backs to the current render system and turns textures into
 * picture files. Saving needs no render system: it encodes into memory first and opens the file
 * only when there are bytes, so an encoding that yields nothing leaves an existing file untouched.
 */
#include "platform/render/graphics.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/render/image_encoding.h"
#include "platform/render/render_system.h"
#include "platform/render/texture.h"

namespace engine {

namespace {
RenderSystem* System(const char* what) {
  RenderSystem* rs = RenderSystem::Current();
  if (!rs) Debug::LogError(std::string(what) + ": no render system is running");
  return rs;
}
}  // namespace

void Graphics::RenderCamera(const Camera& camera, const RenderTexture* target) {
  if (RenderSystem* rs = System("RenderCamera")) rs->RenderCamera(camera, target);
}

std::unique_ptr<Texture> Graphics::ReadPixels(const RenderTexture* target, bool withAlpha) {
  RenderSystem* rs = System("ReadPixels");
  return rs ? rs->ReadPixels(target, withAlpha) : nullptr;
}

bool Graphics::SaveJPG(const Texture& texture, const std::filesystem::path& path, int quality,
                       std::string& error) {
  std::vector<std::uint8_t> bytes = ImageEncoding::EncodeToJPG(texture, quality);
  if (bytes.empty()) {
    error = "nothing to encode for " + path.string();
    return false;
  }
  return ImageEncoding::WriteFile(path, bytes, error);
}

bool Graphics::SavePicture(const Texture& texture, const std::filesystem::path& path,
                           std::string& error) {
  // Lower-casing makes Shot.PNG count as PNG; a name with no extension, or with another such as
  // .bmp, gets JPEG data under that name.
  std::string ext = path.extension().string();
  // std::tolower needs a value in the unsigned char range, hence the lambda's parameter type.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext != ".png") return SaveJPG(texture, path, 90, error);
  std::vector<std::uint8_t> bytes = ImageEncoding::EncodeToPNG(texture);
  if (bytes.empty()) {
    error = "nothing to encode for " + path.string();
    return false;
  }
  return ImageEncoding::WriteFile(path, bytes, error);
}

}  // namespace engine
