// A material: a shader and named properties (colours, floats, textures with their scale
// and offset). Renderers hold materials through shared pointers; a renderer's own
// instance is a copy made the first time its `material()` is asked for. Textures are
// assets owned elsewhere (resources, bundles, the code that made them): a material only
// refers to them, and a texture that is destroyed simply reads as none.
//
// In scene files a material is either the name of a shared material ("Czerwony") or an
// object that defines one:
//   { "name": "Ziemia", "shader": "Ziemia", "colors": { "_Kolor": "#ffffff" },
//     "floats": { "_Glossiness": 0.1 }, "textures": { "_MainTex": "textures/trawa" } }
// A defined material with a name is also registered under it, so later references by name
// share it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset_ref.h"
#include "platform/core/field_codec.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

namespace engine {

class Material {
 public:
  // Without a shader: "Standard".
  explicit Material(const Shader* shader = nullptr);
  explicit Material(std::string_view shaderName);
  // A copy is a new material (its own id) with the same shader and values.
  Material(const Material& other);
  Material& operator=(const Material& other);

  std::string name;
  std::uint64_t id() const { return id_; }

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* shader);
  // The render queue: the shader's unless set (-1).
  int renderQueue() const;
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // Whether the shader declares the property or a value was set on this material.
  bool HasProperty(std::string_view property) const;

  // Missing values read as the shader's default (white, 0, no texture).
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, const Color& value);
  float GetFloat(std::string_view property) const;
  void SetFloat(std::string_view property, float value);
  Texture* GetTexture(std::string_view property) const;
  void SetTexture(std::string_view property, Texture* texture);
  Vector2 GetTextureScale(std::string_view property) const;
  Vector2 GetTextureOffset(std::string_view property) const;
  void SetTextureScale(std::string_view property, Vector2 scale);
  void SetTextureOffset(std::string_view property, Vector2 offset);

  // "_Color" and "_MainTex".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(Texture* t) { SetTexture("_MainTex", t); }

  struct TextureSlot {
    Ref<Texture> texture;
    Vector2 scale{1, 1};
    Vector2 offset{0, 0};
  };
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

  // Shared materials by name, for scene files and content.
  static std::shared_ptr<Material> Find(std::string_view name);
  static void Register(std::shared_ptr<Material> material);
  static void ClearLibrary();

 private:
  const Shader* shader_;
  int renderQueue_ = -1;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::uint64_t id_;
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Load(const nlohmann::json& j, std::shared_ptr<Material>& v, LoadContext& ctx);
  static nlohmann::json Dump(const std::shared_ptr<Material>& v, DumpContext& ctx);
  static void Remap(std::shared_ptr<Material>&, const RemapTable&) {}
  // The material an object defines (no library look-up).
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json ToJson(const Material& m, DumpContext& ctx);
};

}  // namespace engine
