/*
 * Connects the interface to the resource loader and the component type registry. Three loaders,
 * chosen by asset type and file extension, turn a file into an object or return null with the
 * reason in `error`. Pictures go through one shared reader, whether they are wanted as a texture
 * or as a sprite. The component types are then registered one by one, so this has to run before
 * content that names them is loaded.
 */
#include "platform/ui/register_ui_types.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/assets/image_decoder.h"
#include "platform/assets/resources.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/event_system.h"
#include "platform/ui/font.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/state_machine_behaviour.h"
#include "platform/ui/text.h"

namespace engine {

namespace {

std::unique_ptr<Texture> ReadPicture(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  // The iterators read the stream's buffer directly and leave its flags alone, so reaching the end
  // of the file sets nothing here; a file that could not be opened has already set the fail flag.
  if (!in && !in.eof()) {
    error = file.string() + ": cannot be read";
    return nullptr;
  }
  // Decoded when first drawn or read: of the pictures a scene names, only those shown cost
  // their pixels (the loader names every language's title and shows one).
  std::unique_ptr<Texture> texture =
      ImageDecoder::DecodeLater(file.stem().string(), std::move(bytes), file.string(), error);
  if (!texture) error = file.string() + ": " + error;
  return texture;
}

}  // namespace

void RegisterUiTypes() {
  Resources::RegisterType(typeid(Font), "Font", {".ttf", ".otf"},
                          [](const std::filesystem::path& file, std::string& error) {
                            // Converts to the base pointer so the lambda's deduced return type is
                            // the Object one; a null font stays null.
                            return std::unique_ptr<Object>(Font::FromFile(file, error));
                          });
  // Pictures: as a texture, or as a sprite of the whole texture (images, titles, flags).
  Resources::RegisterType(typeid(Texture), "Texture", {".png", ".jpg", ".jpeg"},
                          [](const std::filesystem::path& file, std::string& error) {
                            return std::unique_ptr<Object>(ReadPicture(file, error));
                          });
  // Takes the same extensions as Texture, so the requested type decides which loader runs. The
  // return type is spelled out because nullptr and a Sprite pointer would not deduce to one type.
  Resources::RegisterType(
      typeid(Sprite), "Sprite", {".png", ".jpg", ".jpeg"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<Object> {
        // Becomes shared because the sprite is handed the texture too; each sprite load reads its
        // own.
        std::shared_ptr<Texture> texture = ReadPicture(file, error);
        // ReadPicture has already filled in `error`.
        if (!texture) return nullptr;
        return std::make_unique<Sprite>(texture->name, texture);
      });
  // A new interface component needs its own line in this list.
  RegisterType<RectTransform>();
  RegisterType<Canvas>();
  RegisterType<CanvasScaler>();
  RegisterType<CanvasGroup>();
  RegisterType<Graphic>();
  RegisterType<Image>();
  RegisterType<RawImage>();
  RegisterType<Text>();
  RegisterType<HorizontalLayoutGroup>();
  RegisterType<Button>();
  RegisterType<Slider>();
  RegisterType<EventSystem>();
  RegisterType<Animator>();
  RegisterType<StateMachineBehaviour>();
}

}  // namespace engine
