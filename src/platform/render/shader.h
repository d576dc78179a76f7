// Shaders by name. A shader here is the description the engine needs: which program the
// backend runs, how it blends, whether it is lit and takes shadows, its render queue, and
// the properties it declares with their defaults. Built in:
//   "Standard"            lit by the directional light, with shadows: _Color x _MainTex,
//                         optional normal map _BumpMap
//   "Transparent/Diffuse" the same, blended by alpha, casts no shadow
//   "UnlitTextureColor"   _MainTex tinted by _Color, no lighting
//   "Unlit/Transparent"   _MainTex (tinted by _Color) blended by alpha, no lighting
//   "Unlit/Texture", "Unlit/Color"
//   "Ziemia"              the board's ground: lit and shadowed, _MainTex tinted by _Kolor,
//                         with the word picture _AlphaTex laid over it by its alpha
//   "Sprites/Default", "UI/Default", "Particles/Alpha Blended", "Particles/Additive"
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

// The program a backend runs for a shader.
enum class ShaderProgram { Lit, Unlit, Ground, Sprite, Particle, Ui };
enum class BlendMode { Opaque, Alpha, Additive };

enum class RenderQueue : int {
  Background = 1000,
  Geometry = 2000,
  AlphaTest = 2450,
  Transparent = 3000,
  Overlay = 4000
};

struct ShaderProperty {
  enum class Kind { Color, Float, Texture };
  std::string name;
  Kind kind = Kind::Color;
  Color defaultColor = Color::White();
  float defaultFloat = 0;
  // A texture property without a texture samples this: "white", "black" or "bump"
  // (a flat normal).
  std::string defaultTexture = "white";
};

class Shader {
 public:
  std::string name;
  ShaderProgram program = ShaderProgram::Lit;
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  bool castsShadows = true;
  bool receivesShadows = true;
  bool zWrite = true;
  bool cullBack = true;
  int renderQueue = static_cast<int>(RenderQueue::Geometry);
  std::vector<ShaderProperty> properties;

  const ShaderProperty* FindProperty(std::string_view property) const;
  bool HasProperty(std::string_view property) const { return FindProperty(property) != nullptr; }
  bool transparent() const { return blend != BlendMode::Opaque; }

  // A shader by name; null (and nothing logged) when there is none.
  static const Shader* Find(std::string_view name);
  // Adds a shader, or replaces the description of one with the same name (pointers to it
  // stay valid).
  static const Shader* Register(const Shader& shader);
  // The shader of materials made without one ("Standard").
  static const Shader* Default();
  static std::vector<const Shader*> All();
};

}  // namespace engine
