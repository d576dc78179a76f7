/*
 * Keeps one table of shader descriptions by name, filled with the built-in ones the first time it
 * is used. Find, Register and All work on that table, and Default is a lookup in it. Each Shader
 * sits in its own heap object, so pointers handed out survive later insertions.
 */
#include "platform/render/shader.h"

#include <map>

namespace engine {

namespace {

using Kind = ShaderProperty::Kind;

ShaderProperty ColorProperty(std::string name, Color c = Color::White()) {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Color;
  p.defaultColor = c;
  return p;
}

ShaderProperty TextureProperty(std::string name, std::string defaultTexture = "white") {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Texture;
  p.defaultTexture = std::move(defaultTexture);
  return p;
}

ShaderProperty FloatProperty(std::string name, float value) {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Float;
  p.defaultFloat = value;
  return p;
}

struct Registry {
  // std::less<> lets Find search with a string_view without building a std::string.
  std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;

  Registry() {
    auto add = [this](Shader s) {
      // The key is copied first because the move on the next line takes the name out of s.
      std::string key = s.name;
      shaders[key] = std::make_unique<Shader>(std::move(s));
    };

    // What is not set here comes from Shader's defaults: the Lit program, opaque, shadows both
    // ways, depth writes and the Geometry queue.
    Shader standard;
    standard.name = "Standard";
    standard.properties = {ColorProperty("_Color"), TextureProperty("_MainTex"),
                           TextureProperty("_BumpMap", "bump"), FloatProperty("_Glossiness", 0.2f)};
    add(standard);

    // add takes its argument by value, so standard is still whole after being added and can serve
    // as a base.
    Shader transparentLit = standard;
    transparentLit.name = "Transparent/Diffuse";
    transparentLit.blend = BlendMode::Alpha;
    transparentLit.castsShadows = false;
    // Without depth writes this surface does not hide see-through things drawn after it, and queue
    // 3000 puts it behind the opaque ones at 2000 in drawing order.
    transparentLit.zWrite = false;
    transparentLit.renderQueue = static_cast<int>(RenderQueue::Transparent);
    add(transparentLit);

    Shader unlit;
    unlit.name = "UnlitTextureColor";
    unlit.program = ShaderProgram::Unlit;
    unlit.lit = false;
    unlit.receivesShadows = false;
    unlit.properties = {ColorProperty("_Color"), TextureProperty("_MainTex")};
    add(unlit);

    // Only the name and the property list differ from unlit; without _Color it declares no tint.
    Shader unlitTexture = unlit;
    unlitTexture.name = "Unlit/Texture";
    unlitTexture.properties = {TextureProperty("_MainTex")};
    add(unlitTexture);

    Shader unlitColor = unlit;
    unlitColor.name = "Unlit/Color";
    unlitColor.properties = {ColorProperty("_Color")};
    add(unlitColor);

    Shader unlitTransparent = unlit;
    unlitTransparent.name = "Unlit/Transparent";
    unlitTransparent.blend = BlendMode::Alpha;
    unlitTransparent.castsShadows = false;
    unlitTransparent.zWrite = false;
    unlitTransparent.renderQueue = static_cast<int>(RenderQueue::Transparent);
    add(unlitTransparent);

    // Taken from standard, so it stays opaque, lit and able to receive shadows.
    Shader ground = standard;
    ground.name = "Ziemia";
    ground.program = ShaderProgram::Ground;
    ground.castsShadows = false;
    ground.properties = {TextureProperty("_MainTex"), ColorProperty("_Kolor"),
                         TextureProperty("_AlphaTex", "black")};
    add(ground);

    Shader sprite;
    sprite.name = "Sprites/Default";
    sprite.program = ShaderProgram::Sprite;
    sprite.lit = false;
    sprite.castsShadows = false;
    sprite.receivesShadows = false;
    sprite.blend = BlendMode::Alpha;
    sprite.zWrite = false;
    // Both faces are drawn: flipping a sprite on one axis gives its quad a negative scale, which
    // reverses the winding and would get it culled.
    sprite.cullBack = false;
    sprite.renderQueue = static_cast<int>(RenderQueue::Transparent);
    sprite.properties = {TextureProperty("_MainTex"), ColorProperty("_Color")};
    add(sprite);

    Shader ui = sprite;
    ui.name = "UI/Default";
    ui.program = ShaderProgram::Ui;
    add(ui);

    Shader particles = sprite;
    particles.name = "Particles/Alpha Blended";
    particles.program = ShaderProgram::Particle;
    // The tint is called _TintColor here, so HasProperty("_Color") is false for both particle
    // shaders.
    particles.properties = {TextureProperty("_MainTex"), ColorProperty("_TintColor")};
    add(particles);

    Shader additive = particles;
    additive.name = "Particles/Additive";
    additive.blend = BlendMode::Additive;
    add(additive);
  }
};

Registry& Shaders() {
  static Registry registry;
  return registry;
}

}  // namespace

// The pointer leads into properties, so it must not be kept across a change to that list, such as
// Register replacing this shader.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
  for (const auto& p : properties)
    if (p.name == property) return &p;
  return nullptr;
}

const Shader* Shader::Find(std::string_view name) {
  auto& s = Shaders().shaders;
  auto it = s.find(name);
  return it == s.end() ? nullptr : it->second.get();
}

const Shader* Shader::Register(const Shader& shader) {
  auto& s = Shaders().shaders;
  auto it = s.find(shader.name);
  // Assigning into the existing object, not swapping the unique_ptr, means holders of the old
  // pointer see the new description.
  if (it != s.end()) {
    *it->second = shader;
    return it->second.get();
  }
  auto owned = std::make_unique<Shader>(shader);
  // Taken before the move below leaves owned null.
  const Shader* out = owned.get();
  s.emplace(shader.name, std::move(owned));
  return out;
}

const Shader* Shader::Default() { return Find("Standard"); }

// The order is that of the map, sorted by name, not the order of registration.
std::vector<const Shader*> Shader::All() {
  std::vector<const Shader*> out;
  for (const auto& [name, s] : Shaders().shaders) out.push_back(s.get());
  return out;
}

}  // namespace engine
