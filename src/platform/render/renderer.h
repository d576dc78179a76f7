// Base of everything that draws with materials (mesh and sprite renderers). Slot i of
// `sharedMaterials` is what content assigned; `material()` and `materials()` give this
// renderer its own copies first, so a change stays with this object, while a change to a
// shared material shows on every renderer that uses it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/type_info.h"
#include "platform/render/material.h"

namespace engine {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
  ENGINE_COMPONENT(Renderer)

 public:
  ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
  bool receiveShadows = true;
  int sortingOrder = 0;  // within a render queue, lower draws first

  std::shared_ptr<Material> sharedMaterial() const;
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's own instance of slot 0 (made on first use; null when the slot is empty).
  std::shared_ptr<Material> material();
  // Puts a material into slot 0 as it is (no copy).
  void SetMaterial(std::shared_ptr<Material> material);
  // Own instances of every slot.
  std::vector<std::shared_ptr<Material>> materials();
  void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

  // The box around what it draws, in world space.
  virtual Bounds bounds() const;

 protected:
  std::vector<std::shared_ptr<Material>> materials_;

 private:
  friend struct RendererFields;
  std::shared_ptr<Material> Instance(std::size_t slot);
  // Materials this renderer copied for itself (by id), so a second call reuses them.
  std::vector<std::uint64_t> ownInstances_;
};

}  // namespace engine
