/*
 * Holds the material slots and copies a material the first time the renderer's own version is
 * asked for. The copy replaces the slot's content and its id goes into ownInstances_, which is how
 * later calls tell it from a shared one.
 */
#include "platform/render/renderer.h"

#include <algorithm>

namespace engine {

// Being a friend of Renderer, this can hand the protected member to the registration below.
struct RendererFields {
  static auto Materials() { return &Renderer::materials_; }
};

ENGINE_REGISTER(Renderer, Component) {
  type.Field("materials", RendererFields::Materials());
  ENGINE_FIELD(shadowCastingMode);
  ENGINE_FIELD(receiveShadows);
  ENGINE_FIELD(sortingOrder);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
  return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  if (materials_.empty())
    materials_.push_back(std::move(material));
  else
    materials_[0] = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

std::shared_ptr<Material> Renderer::Instance(std::size_t slot) {
  // A reference, so assigning m below changes the slot itself; slot must be less than
  // materials_.size().
  std::shared_ptr<Material>& m = materials_[slot];
  if (!m) return nullptr;
  if (std::find(ownInstances_.begin(), ownInstances_.end(), m->id()) != ownInstances_.end())
    return m;
  auto copy = std::make_shared<Material>(*m);
  copy->name = m->name + " (Instance)";
  ownInstances_.push_back(copy->id());
  m = copy;
  return m;
}

std::shared_ptr<Material> Renderer::material() {
  if (materials_.empty()) return nullptr;
  return Instance(0);
}

// Unless this renderer made the material itself, a later material() call still copies it.
void Renderer::SetMaterial(std::shared_ptr<Material> material) {
  SetSharedMaterial(std::move(material));
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) Instance(i);
  return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
}

// Only the centre is set; SpriteRenderer falls back to this when it has no sprite.
Bounds Renderer::bounds() const {
  Bounds b;
  b.center = node()->position();
  return b;
}

}  // namespace engine
