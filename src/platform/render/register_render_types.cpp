/*
 * Registers the render components with the type system in one call: the camera's through a
 * function of its own, the others one by one through the RegisterType template.
 */
#include "platform/render/register_render_types.h"

#include "platform/core/type_info.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"

namespace engine {

void RegisterRenderTypes() {
  RegisterCameraTypes();
  RegisterType<Renderer>();
  RegisterType<MeshFilter>();
  RegisterType<MeshRenderer>();
  RegisterType<SpriteRenderer>();
  RegisterType<Light>();
  RegisterType<ParticleSystem>();
}

}  // namespace engine
