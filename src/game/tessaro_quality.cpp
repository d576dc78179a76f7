// Graphics quality adaptation: a frame-rate test a few seconds after the menu shows and
// after each stage entry, and the three quality levels (3 full, 2 no shadows, 1 unlit).
#include <string>
#include <vector>

#include "board/kostka.h"
#include "board/kostka_menu.h"
#include "game/etap.h"
#include "game/fps_counter.h"
#include "game/tessaro.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"

namespace {

// Below these readings (frames per second) the shadows, then the lit shaders go.
constexpr float kShadowsOffBelow = 20;
// Both limits are strict: a reading of 18 turns the shadows off, after which 11 also removes the
// lit shaders but exactly 12 keeps them.
constexpr float kShadersOffBelow = 12;
// The colour of a material that has none, once unlit.
constexpr engine::Color kNoColor{0.4f, 0.4f, 0.4f, 1};

void AddRendererMaterials(engine::Renderer* r,
                          std::vector<std::shared_ptr<engine::Material>>& out) {
  if (!r) return;
  for (auto& m : r->materials())
    if (m) out.push_back(m);
}

}  // namespace

// Starts from full quality and steps down, waiting after each change so that the next reading
// reflects it. Level 2 is raised to 3 and measured afresh, while level 1 is left alone, since
// UstawJakosc(3) does not bring the lit shaders back.
engine::Routine Tessaro::TestujWydajnoscFPS() {
  co_await engine::WaitSeconds{2};
  if (jakosc < 2) co_return;
  if (!fpscounter) {
    engine::Debug::LogWarning("Tessaro: no frame-rate meter, the quality stays as it is", node());
    co_return;
  }
  jakosc = 3;
  UstawJakosc(3);
  engine::Debug::Log("fps: " + engine::ToString(fpscounter->fps) + " - shadows on");
  co_await engine::WaitSeconds{2};

  // The meter can be destroyed during a wait, so the reference is tested again after each one
  // before it is read.
  if (!fpscounter || fpscounter->fps >= kShadowsOffBelow) co_return;
  jakosc = 2;
  UstawJakosc(2);
  engine::Debug::Log("fps: " + engine::ToString(fpscounter->fps) + " - shadows off");
  co_await engine::WaitSeconds{4};

  if (!fpscounter || fpscounter->fps >= kShadersOffBelow) co_return;
  jakosc = 1;
  UstawJakosc(1);
  engine::Debug::Log("fps: " + engine::ToString(fpscounter->fps) + " - shadery cieniowane off");
}

// Applies a level without recording it in jakosc; the caller sets that. Level 1 does not touch the
// lamp, so it relies on level 2 having turned the shadows off. Other numbers change nothing.
void Tessaro::UstawJakosc(int j) {
  switch (j) {
    case 3:
      if (lampa) lampa->shadows = engine::LightShadows::Hard;
      engine::Debug::Log("pelna jakosc");
      break;
    case 2:
      if (lampa) lampa->shadows = engine::LightShadows::None;
      engine::Debug::Log("cienie off");
      break;
    case 1: {
      // Both shaders are found before any material is touched, so a missing one cannot leave the
      // cubes half converted.
      const engine::Shader* transparent = engine::Shader::Find("Unlit/Transparent");
      const engine::Shader* unlit = engine::Shader::Find("UnlitTextureColor");
      if (!transparent || !unlit) {
        engine::Debug::LogError("Tessaro: the unlit shaders are missing", node());
        break;
      }
      std::vector<std::shared_ptr<engine::Material>> materials;
      for (const auto& ref : etapy) {
        Etap* e = ref.get();
        if (!e || !e->kostkaMenu) continue;
        AddRendererMaterials(e->kostkaMenu->node()->GetComponent<engine::MeshRenderer>(),
                             materials);
      }
      // Only cubes present now are reached. The node also holds the word's fields, which have no
      // Kostka and are skipped.
      if (engine::Node* cubes = kostki.get()) {
        for (const auto& child : cubes->children()) {
          Kostka* k = child->GetComponent<Kostka>();
          if (!k) continue;
          AddRendererMaterials(k->mr ? k->mr.get() : child->GetComponent<engine::MeshRenderer>(),
                               materials);
        }
      }
      for (const auto& m : materials) {
        // The colour is read before the shader changes and written back afterwards, so the cube
        // keeps its tint under the new shader.
        const engine::Color c = m->HasProperty("_Color") ? m->GetColor("_Color") : kNoColor;
        const bool isTransparent =
            m->shader() && m->shader()->name.find("Transparent") != std::string::npos;
        m->SetShader(isTransparent ? transparent : unlit);
        m->SetColor("_Color", c);
      }
      engine::Debug::Log("cieniowane shadery off");
      break;
    }
    default:
      break;
  }
}
