/*
 * Holds a shader plus per-material overrides of its properties, a library of materials shared by
 * name, and the codec that reads and writes them in scene files. A getter looks in the material's
 * own map first and falls back to a default, while the setters store any name without asking the
 * shader. Loading an object fills a new material through those setters and registers it when it is
 * named; loading a string waits in ctx.deferred until the definitions are in the library.
 */
#include "platform/render/material.h"

namespace engine {

namespace {

// Ids start at 1 and rise by one for each material built, copies included.
std::uint64_t NextMaterialId() {
  static std::uint64_t next = 1;
  return next++;
}

// A function-local static is built on first use, whatever the start-up order of other files.
// std::less<> lets Find search with a string_view without building a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Library() {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> library;
  return library;
}

}  // namespace

// A null shader becomes the default one, because the methods below dereference shader_ unchecked.
Material::Material(const Shader* shader)
    : shader_(shader ? shader : Shader::Default()), id_(NextMaterialId()) {}

// A name for which Shader::Find gives null ends up with the default shader, whereas FromJson
// reports it as an error.
Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}

// The copy has its own property maps but refers to the same shader and textures; its fresh id
// tells the two apart.
Material::Material(const Material& o)
    : name(o.name),
      shader_(o.shader_),
      renderQueue_(o.renderQueue_),
      colors_(o.colors_),
      floats_(o.floats_),
      textures_(o.textures_),
      id_(NextMaterialId()) {}

// id_ keeps its value: assignment changes what this material holds, not which one it is.
Material& Material::operator=(const Material& o) {
  if (this == &o) return *this;
  name = o.name;
  shader_ = o.shader_;
  renderQueue_ = o.renderQueue_;
  colors_ = o.colors_;
  floats_ = o.floats_;
  textures_ = o.textures_;
  return *this;
}

void Material::SetShader(const Shader* shader) { shader_ = shader ? shader : Shader::Default(); }

// A negative renderQueue_ means no override. With a shader queue of 2000, -1 gives 2000 and 0
// gives 0.
int Material::renderQueue() const {
  return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue;
}

bool Material::HasProperty(std::string_view property) const {
  return shader_->HasProperty(property) || colors_.contains(property) ||
         floats_.contains(property) || textures_.contains(property);
}

// The shader's default counts only when the property's kind is Color; a float property of that
// name still yields white.
Color Material::GetColor(std::string_view property) const {
  if (auto it = colors_.find(property); it != colors_.end()) return it->second;
  if (const ShaderProperty* p = shader_->FindProperty(property);
      p && p->kind == ShaderProperty::Kind::Color)
    return p->defaultColor;
  return Color::White();
}

void Material::SetColor(std::string_view property, const Color& value) {
  colors_.insert_or_assign(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
  if (auto it = floats_.find(property); it != floats_.end()) return it->second;
  if (const ShaderProperty* p = shader_->FindProperty(property);
      p && p->kind == ShaderProperty::Kind::Float)
    return p->defaultFloat;
  return 0;
}

void Material::SetFloat(std::string_view property, float value) {
  floats_.insert_or_assign(std::string(property), value);
}

Texture* Material::GetTexture(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? nullptr : it->second.texture.get();
}

void Material::SetTexture(std::string_view property, Texture* texture) {
  // operator[] makes a missing slot, and an existing one keeps its scale and offset, so the
  // texture setters can be called in any order.
  textures_[std::string(property)].texture = texture;
}

Vector2 Material::GetTextureScale(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2(1, 1) : it->second.scale;
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? Vector2(0, 0) : it->second.offset;
}

void Material::SetTextureScale(std::string_view property, Vector2 scale) {
  textures_[std::string(property)].scale = scale;
}

void Material::SetTextureOffset(std::string_view property, Vector2 offset) {
  textures_[std::string(property)].offset = offset;
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
  auto it = Library().find(name);
  return it == Library().end() ? nullptr : it->second;
}

void Material::Register(std::shared_ptr<Material> material) {
  if (!material || material->name.empty()) return;
  // An entry of the same name is replaced, while holders of the old material keep it alive through
  // their own pointers. std::move is only a cast here, so the name can still be read for the key.
  Library()[material->name] = std::move(material);
}

void Material::ClearLibrary() { Library().clear(); }

// --- scene files ---

namespace {
const char* const kMaterialKeys[] = {"name",   "shader",   "renderQueue",   "colors",
                                     "floats", "textures", "textureScales", "textureOffsets"};
}

std::shared_ptr<Material> FieldCodec<std::shared_ptr<Material>>::FromJson(const nlohmann::json& j,
                                                                          LoadContext& ctx) {
  // A misspelt key such as "color" stops the load here instead of being ignored.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kMaterialKeys) known = known || it.key() == k;
    if (!known) throw LoadError("unknown material key \"" + it.key() + "\"");
  }
  const Shader* shader = Shader::Default();
  if (j.contains("shader")) {
    if (!j["shader"].is_string()) codec_detail::WrongType(j["shader"], "a shader name");
    shader = Shader::Find(j["shader"].get<std::string>());
    if (!shader) throw LoadError("no shader named '" + j["shader"].get<std::string>() + "'");
  }
  auto m = std::make_shared<Material>(shader);
  if (j.contains("name")) FieldCodec<std::string>::Load(j["name"], m->name, ctx);
  if (j.contains("renderQueue")) {
    int q = -1;
    FieldCodec<int>::Load(j["renderQueue"], q, ctx);
    m->SetRenderQueue(q);
  }
  auto objectOf = [&](const char* key) -> const nlohmann::json* {
    if (!j.contains(key)) return nullptr;
    if (!j[key].is_object()) codec_detail::WrongType(j[key], "an object of properties");
    return &j[key];
  };
  if (const auto* colors = objectOf("colors")) {
    for (auto it = colors->begin(); it != colors->end(); ++it) {
      Color c;
      FieldCodec<Color>::Load(it.value(), c, ctx);
      m->SetColor(it.key(), c);
    }
  }
  if (const auto* floats = objectOf("floats")) {
    for (auto it = floats->begin(); it != floats->end(); ++it)
      m->SetFloat(it.key(), codec_detail::Number(it.value()));
  }
  if (const auto* textures = objectOf("textures")) {
    for (auto it = textures->begin(); it != textures->end(); ++it) {
      Ref<Texture> t;
      FieldCodec<Ref<Texture>>::Load(it.value(), t, ctx);
      m->SetTexture(it.key(), t.get());
    }
  }
  // A scale may name a property that has no texture entry; SetTextureScale then creates the slot.
  if (const auto* scales = objectOf("textureScales")) {
    for (auto it = scales->begin(); it != scales->end(); ++it) {
      Vector2 s;
      FieldCodec<Vector2>::Load(it.value(), s, ctx);
      m->SetTextureScale(it.key(), s);
    }
  }
  if (const auto* offsets = objectOf("textureOffsets")) {
    for (auto it = offsets->begin(); it != offsets->end(); ++it) {
      Vector2 o;
      FieldCodec<Vector2>::Load(it.value(), o, ctx);
      m->SetTextureOffset(it.key(), o);
    }
  }
  return m;
}

nlohmann::json FieldCodec<std::shared_ptr<Material>>::ToJson(const Material& m, DumpContext& ctx) {
  nlohmann::json j;
  if (!m.name.empty()) j["name"] = m.name;
  j["shader"] = m.shader()->name;
  // Effective values are compared, so an override equal to the shader's own queue is left out;
  // reading it back gives the same number.
  if (m.renderQueue() != m.shader()->renderQueue) j["renderQueue"] = m.renderQueue();
  if (!m.colors().empty()) {
    nlohmann::json colors = nlohmann::json::object();
    for (const auto& [k, c] : m.colors()) colors[k] = FieldCodec<Color>::Dump(c, ctx);
    j["colors"] = colors;
  }
  if (!m.floats().empty()) {
    nlohmann::json floats = nlohmann::json::object();
    for (const auto& [k, f] : m.floats()) floats[k] = f;
    j["floats"] = floats;
  }
  nlohmann::json textures = nlohmann::json::object(), scales = nlohmann::json::object(),
                 offsets = nlohmann::json::object();
  for (const auto& [k, slot] : m.textures()) {
    textures[k] = FieldCodec<Ref<Texture>>::Dump(slot.texture, ctx);
    // The skipped values match what GetTextureScale and GetTextureOffset return for a property
    // without a slot.
    if (slot.scale != Vector2(1, 1)) scales[k] = FieldCodec<Vector2>::Dump(slot.scale, ctx);
    if (slot.offset != Vector2(0, 0)) offsets[k] = FieldCodec<Vector2>::Dump(slot.offset, ctx);
  }
  if (!textures.empty()) j["textures"] = textures;
  if (!scales.empty()) j["textureScales"] = scales;
  if (!offsets.empty()) j["textureOffsets"] = offsets;
  return j;
}

void FieldCodec<std::shared_ptr<Material>>::Load(const nlohmann::json& j,
                                                 std::shared_ptr<Material>& v, LoadContext& ctx) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (j.is_object()) {
    v = FromJson(j, ctx);
    // Named definitions are shared by every later reference to the name.
    if (!v->name.empty()) Material::Register(v);
    return;
  }
  if (!j.is_string()) codec_detail::WrongType(j, "a material name or a material object");
  // Resolved after the whole file is read, so a name may be used before its definition.
  std::string materialName = j.get<std::string>();
  // The pointer v must stay at this address, and ctx alive, until the deferred calls have run,
  // since the lambda uses both.
  std::shared_ptr<Material>* target = &v;
  // Saved because ctx.where may have moved on by then; putting it back ties the error to this spot
  // in the file.
  std::string where = ctx.where;
  ctx.deferred.push_back([target, materialName, where, &ctx] {
    *target = Material::Find(materialName);
    ctx.where = where;
    if (!*target) throw LoadError("no material named '" + materialName + "'");
  });
}

// The library entry is compared by pointer, so a copy that kept a registered material's name is
// still written in full.
nlohmann::json FieldCodec<std::shared_ptr<Material>>::Dump(const std::shared_ptr<Material>& v,
                                                           DumpContext& ctx) {
  if (!v) return nullptr;
  // A shared material that the library knows is written by name; instances in full.
  if (!v->name.empty() && Material::Find(v->name) == v) return v->name;
  return ToJson(*v, ctx);
}

}  // namespace engine
