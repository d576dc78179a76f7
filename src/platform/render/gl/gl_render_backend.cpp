/*
 * Draws camera passes and overlays with OpenGL into an off-screen screen buffer or a render
 * texture, and copies the screen buffer to the window at the end. A frame runs from BeginFrame
 * through DrawPass and DrawOverlay to Present. DrawPass fills the shadow map first, then binds its
 * target and draws opaque items, transparent items, particles and UI in that order. Impl owns the
 * GL objects and the one GlState that its methods and both caches bind through, so a framebuffer
 * bound or deleted directly is reported with FramebufferChanged.
 */
#include "platform/render/gl/gl_render_backend.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/gl_mesh_cache.h"
#include "platform/render/gl/gl_program.h"
#include "platform/render/gl/gl_state.h"
#include "platform/render/gl/gl_texture_cache.h"
#include "platform/render/gl/sdl_gl_window.h"
#include "platform/render/material.h"
#include "platform/render/quality_settings.h"

namespace engine {

namespace {

// Texture units of the mesh programs.
constexpr int kUnitMain = 0;
constexpr int kUnitSecond = 1;  // _BumpMap or _AlphaTex
constexpr int kUnitShadow = 3;
// Shadow casters drawn in one instanced draw at most; the size of uModel in shadow.vert.
constexpr int kShadowInstances = 32;
// Interleaved per batch vertex: position (3), texture coordinate (2), colour (4).
constexpr int kBatchFloats = 9;

struct Target {
  GLuint fbo = 0;
  GLuint color = 0;
  GLuint depth = 0;
  int width = 0;
  int height = 0;
};

// Names of 0 are skipped and the target is reset at the end, so an empty or already freed target
// can be passed.
void FreeTarget(Target& t, GlState& state) {
  if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
  // A new framebuffer may get the same name.
  state.FramebufferChanged();
  if (t.color) glDeleteRenderbuffers(1, &t.color);
  if (t.depth) glDeleteRenderbuffers(1, &t.depth);
  t = Target();
}

// Frees the old storage before making the new, so earlier contents are lost. The new framebuffer
// is left bound. On false the target still holds its names and size, and Bind frees it in that
// case.
bool MakeTarget(Target& t, int width, int height, bool depth, GlState& state) {
  FreeTarget(t, state);
  t.width = width;
  t.height = height;
  glGenFramebuffers(1, &t.fbo);
  state.BindFramebuffer(t.fbo);
  glGenRenderbuffers(1, &t.color);
  glBindRenderbuffer(GL_RENDERBUFFER, t.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
  if (depth) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SetBlend(GlState& state, BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      state.Enable(GL_BLEND, false);
      break;
    case BlendMode::Alpha:
      state.Enable(GL_BLEND, true);
      // Colour blends by alpha; the target's alpha gathers coverage, so a read-back canvas
      // can be laid over a scene by its alpha.
      state.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      state.Enable(GL_BLEND, true);
      // Light is added in proportion to the source's alpha, while the target's own alpha stays as
      // it was, so additive drawing counts as no coverage.
      state.BlendFunc(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

Color Multiply(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Members are destroyed in reverse order once the destructor's body has run, so both caches and
// the programs go before the state that the caches refer to.
struct GlRenderBackend::Impl {
  std::unique_ptr<SdlGlWindow> window;
  GlState state;  // first: the caches bind through it
  GlProgram lit, ground, unlit, shadow, batch;
  GlMeshCache meshes{state};
  GlTextureCache textures{state};
  GLuint repeatSampler = 0, clampSampler = 0;
  GLuint batchVao = 0, batchVbo = 0;
  Target screen;
  std::map<std::uint64_t, Target> targets;
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 0;

  // Runs after a failed Init too; whatever was not made by then still has the name 0 and is
  // skipped.
  ~Impl() {
    FreeTarget(screen, state);
    for (auto& [id, t] : targets) FreeTarget(t, state);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    if (batchVao) glDeleteVertexArrays(1, &batchVao);
    if (batchVbo) glDeleteBuffers(1, &batchVbo);
    if (repeatSampler) glDeleteSamplers(1, &repeatSampler);
    if (clampSampler) glDeleteSamplers(1, &clampSampler);
  }

  // Needs the window's context. The chain stops at the first program that does not build, so the
  // error text is about that one.
  bool Init(std::string& error) {
    if (!lit.Build("lit", {"mesh.vert"}, {"lighting.glsl", "lit.frag"}, false, error) ||
        !ground.Build("ground", {"mesh.vert"}, {"lighting.glsl", "ground.frag"}, false, error) ||
        !unlit.Build("unlit", {"mesh.vert"}, {"unlit.frag"}, false, error) ||
        !shadow.Build("shadow", {"shadow.vert"}, {"shadow.frag"}, false, error) ||
        !batch.Build("batch", {"batch.vert"}, {"batch.frag"}, false, error))
      return false;
    // A sampler object overrides the filter and wrap settings of the texture itself, so the same
    // texture can repeat in one draw and be clamped in another.
    for (GLuint* s : {&repeatSampler, &clampSampler}) {
      glGenSamplers(1, s);
      glSamplerParameteri(*s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
      glSamplerParameteri(*s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      const GLint wrap = s == &repeatSampler ? GL_REPEAT : GL_CLAMP_TO_EDGE;
      glSamplerParameteri(*s, GL_TEXTURE_WRAP_S, wrap);
      glSamplerParameteri(*s, GL_TEXTURE_WRAP_T, wrap);
    }
    glGenVertexArrays(1, &batchVao);
    glGenBuffers(1, &batchVbo);
    state.BindVertexArray(batchVao);
    state.BindArrayBuffer(batchVbo);
    // Position starts at byte 0, texture coordinate at 12 and colour at 20, in a stride of 36. The
    // vertex array remembers the buffer and this layout, so DrawBatches just refills the buffer.
    const GLsizei stride = kBatchFloats * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(5 * sizeof(float)));
    // The texture units' samplers never change.
    for (GlProgram* p : {&lit, &ground, &unlit, &batch}) {
      state.UseProgram(p->id());
      p->Set(p == &batch ? "uTexture" : "uMainTex", kUnitMain);
      if (p == &batch || p == &unlit) continue;
      // Both names can share a unit because DrawItems binds a bump map there for the lit program
      // and the _AlphaTex picture for the ground program. A name the shader lacks is ignored.
      p->Set("uBumpMap", kUnitSecond);
      p->Set("uAlphaTex", kUnitSecond);
      p->Set("uShadowMap", kUnitShadow);
    }
    // Shadow casters' depth is pushed back by this much, so lit faces do not shadow
    // themselves; only the shadow pass enables it.
    glPolygonOffset(1.5f, 2.0f);
    // A depth texture is always bound to the shadow sampler, also in passes without shadows.
    EnsureShadowMap(1);
    return true;
  }

  // Binds the colour buffer a pass draws into; makes the target's storage on first use.
  bool Bind(const RenderTexture* target) {
    // No target means the screen buffer, which does not exist until the first BeginFrame; before
    // that the result is false.
    if (!target) {
      state.BindFramebuffer(screen.fbo);
      return screen.fbo != 0;
    }
    Target& t = targets[target->id()];
    // The lookup above adds an empty entry for a new id, so first use and a change of size both
    // end up here.
    if (!t.fbo || t.width != target->width() || t.height != target->height()) {
      if (!MakeTarget(t, target->width(), target->height(), target->depth() > 0, state)) {
        Debug::LogError("RenderTexture: the GPU refused a target of " +
                        std::to_string(target->width()) + " x " + std::to_string(target->height()));
        FreeTarget(t, state);
        // Without an entry, the next pass into this target tries again from the start.
        targets.erase(target->id());
        return false;
      }
    }
    state.BindFramebuffer(t.fbo);
    return true;
  }

  // Makes the square depth map or gives it a new size under the same texture name. When it does
  // any work it leaves the shadow framebuffer bound, so the caller has to bind its own target
  // afterwards.
  void EnsureShadowMap(int size) {
    if (shadowMap && shadowSize == size) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (!shadowMap) glGenTextures(1, &shadowMap);
    shadowSize = size;
    state.EditTexture(kUnitShadow, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Hard shadows: one comparison per pixel, no filtering.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup now compares instead of returning depth: a reference of 0.40 against a stored 0.45
    // passes and gives 1, while 0.50 fails and gives 0.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    state.BindFramebuffer(shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise the
    // framebuffer could count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
  }

  void DrawSubMesh(const DrawItem& item) {
    // Get may upload and bind another vertex array, so it has to come before the bind for this
    // draw.
    const GlMeshCache::Entry& e = meshes.Get(item.mesh);
    const Mesh::SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
    if (sm.count == 0) return;
    state.BindVertexArray(e.vao);
    // The last argument is a byte offset into the index buffer. The start counts indices of 4
    // bytes, so a start of 36 becomes 144.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(sm.start) * 4));
  }

  // The casters of one sub-mesh go in one instanced draw (a board's cubes share their mesh).
  void DrawShadowCasters(const std::vector<DrawItem>& casters) {
    // Holds pointers into the caller's list, which saves copying whole items for the sort.
    std::vector<const DrawItem*> order;
    for (const DrawItem& item : casters)
      if (item.mesh) order.push_back(&item);
    // Brings casters with the same mesh and sub-mesh next to each other. The groups follow pointer
    // order, which does not matter here, because the depth test keeps the nearest surface whatever
    // comes first.
    std::stable_sort(order.begin(), order.end(), [](const DrawItem* a, const DrawItem* b) {
      return std::tie(a->mesh, a->subMesh) < std::tie(b->mesh, b->subMesh);
    });
    std::vector<Matrix4> models;
    for (std::size_t i = 0; i < order.size();) {
      const DrawItem& first = *order[i];
      models.clear();
      // A run ends at a new mesh or sub-mesh or at the instance limit, so 70 equal casters become
      // draws of 32, 32 and 6. The first item matches itself, so the index moves on even if the
      // sub-mesh turns out empty and is skipped below.
      for (; i < order.size() && static_cast<int>(models.size()) < kShadowInstances &&
             order[i]->mesh == first.mesh && order[i]->subMesh == first.subMesh;
           ++i)
        models.push_back(order[i]->model);
      const GlMeshCache::Entry& e = meshes.Get(first.mesh);
      const Mesh::SubMesh sm = first.mesh->GetSubMesh(first.subMesh);
      if (sm.count == 0) continue;
      shadow.SetArray("uModel", models.data(), static_cast<int>(models.size()));
      state.BindVertexArray(e.vao);
      glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.count), GL_UNSIGNED_INT,
                              reinterpret_cast<const void*>(static_cast<std::size_t>(sm.start) * 4),
                              static_cast<GLsizei>(models.size()));
    }
  }

  void DrawShadowMap(const CameraPass& pass, RenderStats& stats) {
    // The map has at least 64 texels a side, whatever the pass asks for.
    EnsureShadowMap(std::max(64, pass.shadow.resolution));
    state.BindFramebuffer(shadowFbo);
    state.Viewport(0, 0, shadowSize, shadowSize);
    // A scissor box left on by an earlier pass would cut both the clear and the casters.
    state.Enable(GL_SCISSOR_TEST, false);
    state.Enable(GL_BLEND, false);
    state.Enable(GL_DEPTH_TEST, true);
    state.DepthFunc(GL_LESS);
    // DrawBatches leaves depth writes off, and glClear does not touch depth while they are, so
    // this must precede the clear.
    state.DepthMask(true);
    glClear(GL_DEPTH_BUFFER_BIT);
    state.Enable(GL_POLYGON_OFFSET_FILL, true);
    // Casters throw a shadow whichever way their triangles face, mirrored ones included.
    state.Enable(GL_CULL_FACE, false);
    state.UseProgram(shadow.id());
    shadow.Set("uViewProjection", pass.shadow.viewProjection);
    DrawShadowCasters(pass.shadowCasters);
    // Counts the casters handed in, also those without a mesh, which are not drawn.
    stats.shadowCasters += static_cast<int>(pass.shadowCasters.size());
    state.Enable(GL_POLYGON_OFFSET_FILL, false);
  }

  void SetPassUniforms(GlProgram& p, const CameraPass& pass, bool lighting) {
    p.Set("uViewProjection", pass.projection * pass.view);
    if (!lighting) return;
    p.Set("uAmbient", Vector3(pass.ambient.r, pass.ambient.g, pass.ambient.b));
    // Four slots are sent whatever the number of lights. Unused ones are black and point down, and
    // lights after the fourth are left out.
    std::vector<Vector3> dirs(4, Vector3(0, -1, 0)), colors(4, Vector3(0));
    for (std::size_t i = 0; i < pass.lights.size() && i < 4; ++i) {
      dirs[i] = glm::normalize(pass.lights[i].direction);
      const Color& c = pass.lights[i].color;
      colors[i] = Vector3(c.r, c.g, c.b) * pass.lights[i].intensity;
    }
    p.Set("uLightCount", static_cast<int>(std::min<std::size_t>(pass.lights.size(), 4)));
    p.SetArray("uLightDirection", dirs);
    p.SetArray("uLightColor", colors);
    // DrawItems sets this again for each lit or ground item, since an item may refuse shadows.
    p.Set("uShadowEnabled", pass.shadow.enabled ? 1 : 0);
    p.Set("uShadowStrength", pass.shadow.strength);
    // World units along the light -> shadow-map depth (0..1): half the length of the
    // projection's depth row.
    const Matrix4& vp = pass.shadow.viewProjection;
    // glm indexes by column first, so these three values are the depth row. An orthographic depth
    // range of 100 units gives a row length of 0.02 and so 0.01 depth per unit; a bias of 0.05
    // units then becomes 0.0005.
    const float depthPerUnit = 0.5f * glm::length(Vector3(vp[0][2], vp[1][2], vp[2][2]));
    p.Set("uShadowBias", pass.shadow.bias * depthPerUnit);
    p.Set("uShadowMatrix", vp);
  }

  // `passUniformsSet`: the programs that have this pass's camera and lights already.
  void DrawItems(const std::vector<DrawItem>& items, const CameraPass& pass, RenderStats& stats,
                 std::vector<const GlProgram*>& passUniformsSet) {
    for (const DrawItem& item : items) {
      // The item must have a material with a shader, and a mesh for DrawSubMesh; none of them is
      // tested for null here.
      const Material& m = *item.material;
      const Shader& s = *m.shader();
      // Shaders that are neither Lit nor Ground, sprites among them, are drawn with the unlit
      // program.
      GlProgram* p = &unlit;
      if (s.program == ShaderProgram::Lit) p = &lit;
      if (s.program == ShaderProgram::Ground) p = &ground;
      state.UseProgram(p->id());
      // A program keeps its uniform values while others are in use, so camera and lights are set
      // once per program and pass even when items alternate between programs.
      if (std::find(passUniformsSet.begin(), passUniformsSet.end(), p) == passUniformsSet.end()) {
        passUniformsSet.push_back(p);
        SetPassUniforms(*p, pass, p != &unlit);
      }
      SetBlend(state, s.blend);
      state.DepthMask(s.zWrite);
      const glm::mat3 m3(item.model);
      if (s.cullBack) {
        state.Enable(GL_CULL_FACE, true);
        state.CullFace(GL_BACK);
        // A mirrored node (a negative scale) turns its triangles round.
        state.FrontFace(glm::determinant(m3) < 0 ? GL_CW : GL_CCW);
      } else {
        state.Enable(GL_CULL_FACE, false);
      }
      p->Set("uModel", item.model);
      // The inverse transpose keeps normals at right angles to a stretched surface. A scale of (2,
      // 1, 1) gives factors of (0.5, 1, 1) for the normal.
      p->Set("uNormalMatrix", glm::transpose(glm::inverse(m3)));
      p->Set("uUvRect", item.uvRect);
      const Vector2 scale = m.GetTextureScale("_MainTex"), offset = m.GetTextureOffset("_MainTex");
      // The scale goes into x and y, the offset into z and w.
      p->Set("uMainTexST", Vector4(scale, offset));
      const Texture* mainTex = item.overrideMainTexture ? item.mainTexture.get() : m.mainTexture();
      state.BindTexture(kUnitMain, textures.Get(mainTex));
      // With repeat, filtering at the edge of a sprite or a replaced texture would mix in texels
      // from the opposite side.
      state.BindSampler(kUnitMain, s.program == ShaderProgram::Sprite || item.overrideMainTexture
                                       ? clampSampler
                                       : repeatSampler);
      if (p == &ground) {
        p->Set("uKolor", Multiply(m.GetColor("_Kolor"), item.tint));
        const Texture* picture = m.GetTexture("_AlphaTex");
        // Something is bound even without a picture; otherwise the unit would keep the texture of
        // an earlier item.
        state.BindTexture(kUnitSecond, picture ? textures.Get(picture) : textures.Builtin("black"));
        state.BindSampler(kUnitSecond, clampSampler);
      } else {
        // White leaves the tint unchanged, so it stands in when neither the shader nor the
        // material has the colour.
        p->Set("uColor",
               Multiply(s.HasProperty("_Color") || m.HasProperty("_Color") ? m.GetColor("_Color")
                                                                           : Color::White(),
                        item.tint));
        if (p == &lit) {
          const Texture* bump = m.GetTexture("_BumpMap");
          p->Set("uHasBumpMap", bump ? 1 : 0);
          state.BindTexture(kUnitSecond, bump ? textures.Get(bump) : textures.Builtin("bump"));
          state.BindSampler(kUnitSecond, repeatSampler);
        }
      }
      if (p != &unlit) {
        state.BindTexture(kUnitShadow, shadowMap);
        // Sampler 0 means no sampler object, so the compare mode and nearest filter set on the
        // shadow texture itself take effect.
        state.BindSampler(kUnitShadow, 0);
        p->Set("uShadowEnabled", pass.shadow.enabled && item.receiveShadows ? 1 : 0);
      }
      DrawSubMesh(item);
      ++stats.drawItems;
    }
  }

  // Adds to the triangle count without resetting it, so a running total can be passed in.
  void DrawBatches(const std::vector<VertexBatch>& batches, const Matrix4& viewProjection,
                   int& triangles) {
    // With nothing to draw, it returns before changing any state.
    if (std::none_of(batches.begin(), batches.end(),
                     [](const VertexBatch& b) { return !b.vertices.empty(); }))
      return;
    state.UseProgram(batch.id());
    batch.Set("uViewProjection", viewProjection);
    state.Enable(GL_CULL_FACE, false);
    // Batches may be hidden by depth but do not write it, so later batches blend over earlier ones
    // in list order. Writes stay off afterwards, and code that needs them turns them on itself.
    state.DepthMask(false);
    state.BindVertexArray(batchVao);
    state.BindArrayBuffer(batchVbo);
    state.BindSampler(kUnitMain, clampSampler);
    std::vector<float> data;
    for (const VertexBatch& b : batches) {
      if (b.vertices.empty()) continue;
      if (b.depthTest) {
        state.Enable(GL_DEPTH_TEST, true);
        state.DepthFunc(GL_LEQUAL);
      } else {
        state.Enable(GL_DEPTH_TEST, false);
      }
      SetBlend(state, b.blend);
      state.BindTexture(kUnitMain, textures.Get(b.texture.get(), false));
      // The same array serves the whole list, so memory is allocated again only when a batch needs
      // more than the array can hold.
      data.resize(b.vertices.size() * kBatchFloats);
      for (std::size_t i = 0; i < b.vertices.size(); ++i) {
        const BatchVertex& v = b.vertices[i];
        float* d = &data[i * kBatchFloats];
        d[0] = v.position.x, d[1] = v.position.y, d[2] = v.position.z;
        d[3] = v.uv.x, d[4] = v.uv.y;
        d[5] = v.color.r, d[6] = v.color.g, d[7] = v.color.b, d[8] = v.color.a;
      }
      // A fresh store per batch, so the driver never waits for the previous draw.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)),
                   data.data(), GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(b.vertices.size()));
      // Three vertices make a triangle, with no sharing between triangles: 12 vertices count as 4.
      triangles += static_cast<int>(b.vertices.size() / 3);
    }
  }
};

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {}

GlRenderBackend::~GlRenderBackend() {
  // GL objects go while the context still exists, then the window and its context.
  auto window = std::move(impl_->window);
  // The window is now held by a local variable, which is destroyed when this function returns and
  // so after the reset.
  impl_.reset();
}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(const WindowOptions& options,
                                                         std::string& error) {
  std::unique_ptr<GlRenderBackend> b(new GlRenderBackend());
  // Init needs the context that comes with the window, so the window is opened first. If either
  // step fails, the partly built backend is destroyed on return and the caller gets null with the
  // reason in the error text.
  b->impl_->window = SdlGlWindow::Open(options, error);
  if (!b->impl_->window) return nullptr;
  if (!b->impl_->Init(error)) return nullptr;
  return b;
}

SdlGlWindow& GlRenderBackend::window() { return *impl_->window; }
// Blocks until the GPU has completed the commands sent so far.
void GlRenderBackend::Finish() { glFinish(); }
int GlRenderBackend::drawableWidth() const { return impl_->window->drawableWidth(); }
int GlRenderBackend::drawableHeight() const { return impl_->window->drawableHeight(); }

void GlRenderBackend::BeginFrame() {
  Impl& im = *impl_;
  im.window->ProcessEvents();
  // The game may change vertical sync through the quality settings at any time.
  const bool vsync = QualitySettings::vSyncCount() > 0;
  if (vsync != im.window->vsync()) im.window->SetVSync(vsync);
  // Copies of meshes that died since the last sweep are freed before this frame starts drawing.
  im.meshes.Sweep();
  im.textures.Sweep();
  const int w = im.window->drawableWidth(), h = im.window->drawableHeight();
  // The size is compared at each frame, so a resized window gets a new buffer here, and passes
  // drawn afterwards see the new size.
  if (im.screen.width != w || im.screen.height != h || !im.screen.fbo) {
    if (!MakeTarget(im.screen, w, h, true, im.state))
      Debug::LogError("OpenGL: the screen buffer of " + std::to_string(w) + " x " +
                      std::to_string(h) + " cannot be made");
  }
  // Without any camera the screen shows black, not last frame's picture.
  im.state.BindFramebuffer(im.screen.fbo);
  // glClear obeys the scissor box and the depth mask, and the previous frame may have left them in
  // either state.
  im.state.Enable(GL_SCISSOR_TEST, false);
  im.state.Viewport(0, 0, w, h);
  glClearColor(0, 0, 0, 1);
  im.state.DepthMask(true);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderBackend::DrawPass(const CameraPass& pass, const RenderTexture* target) {
  Impl& im = *impl_;
  // The shadow pass changes framebuffer, viewport, scissor and depth settings, so it comes first
  // and the lines below set them again for the camera.
  if (pass.shadow.enabled) im.DrawShadowMap(pass, stats_);
  if (!im.Bind(target)) return;
  const int x = static_cast<int>(std::lround(pass.viewport.x));
  const int y = static_cast<int>(std::lround(pass.viewport.y));
  // The viewport's z and w hold width and height. Rounding goes to the nearest pixel: 100.6
  // becomes 101, while 0.4 becomes 0 and the pass ends undrawn and uncounted.
  const int w = static_cast<int>(std::lround(pass.viewport.z));
  const int h = static_cast<int>(std::lround(pass.viewport.w));
  if (w <= 0 || h <= 0) return;
  im.state.Viewport(x, y, w, h);
  im.state.Scissor(x, y, w, h);
  // The viewport does not limit glClear, the scissor box does. A camera with a small viewport
  // therefore leaves the rest of the target alone.
  im.state.Enable(GL_SCISSOR_TEST, true);
  im.state.DepthMask(true);
  GLbitfield clear = 0;
  // Skybox clears to the background colour just like SolidColor. Flags not named here clear
  // nothing, so the pass draws over the existing colour and is tested against the existing depth.
  if (pass.clearFlags == CameraClearFlags::SolidColor ||
      pass.clearFlags == CameraClearFlags::Skybox) {
    glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
    clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
  } else if (pass.clearFlags == CameraClearFlags::Depth) {
    clear |= GL_DEPTH_BUFFER_BIT;
  }
  if (clear) glClear(clear);
  im.state.Enable(GL_DEPTH_TEST, true);
  // Less or equal lets a later item at exactly the same depth draw over an earlier one.
  im.state.DepthFunc(GL_LEQUAL);
  // Shared by both lists, so transparent items reuse the camera and lights that opaque ones have
  // set.
  std::vector<const GlProgram*> passUniformsSet;
  im.DrawItems(pass.opaque, pass, stats_, passUniformsSet);
  im.DrawItems(pass.transparent, pass, stats_, passUniformsSet);
  const Matrix4 vp = pass.projection * pass.view;
  int particleTriangles = 0;
  im.DrawBatches(pass.particles, vp, particleTriangles);
  // A quad is two triangles: 10 quads arrive as 60 vertices, are counted as 20 triangles and give
  // 10 again.
  stats_.particleQuads += particleTriangles / 2;
  im.DrawBatches(pass.ui, vp, stats_.uiTriangles);
  ++stats_.passes;
}

// Draws over the whole target without clearing it. One unit is one pixel, with the origin at the
// bottom left, and the scissor box of the last pass is switched off so that it cannot cut the
// overlay.
void GlRenderBackend::DrawOverlay(const std::vector<VertexBatch>& batches,
                                  const RenderTexture* target) {
  Impl& im = *impl_;
  if (!im.Bind(target)) return;
  const int w = target ? target->width() : im.screen.width;
  const int h = target ? target->height() : im.screen.height;
  im.state.Viewport(0, 0, w, h);
  im.state.Enable(GL_SCISSOR_TEST, false);
  im.DrawBatches(batches,
                 glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f),
                 stats_.overlayTriangles);
}

// Reads tightly packed RGBA bytes, with the bottom row first. A rectangle that is empty or reaches
// outside the target gives false and leaves the output as it was.
bool GlRenderBackend::ReadPixels(const RenderTexture* target, int x, int y, int width, int height,
                                 std::vector<std::uint8_t>& rgba) {
  Impl& im = *impl_;
  if (!im.Bind(target)) return false;
  const int tw = target ? target->width() : im.screen.width;
  const int th = target ? target->height() : im.screen.height;
  if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > tw || y + height > th)
    return false;
  // Four bytes per pixel, so 2 by 3 pixels take 24 bytes.
  rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return glGetError() == GL_NO_ERROR;
}

void GlRenderBackend::Present() {
  Impl& im = *impl_;
  // Reading and drawing are bound to different framebuffers here, directly in GL, which is why the
  // state is told right after.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, im.screen.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  im.state.FramebufferChanged();
  // A blit is cut by the scissor box too, so a box left by the last pass would copy just part of
  // the picture.
  im.state.Enable(GL_SCISSOR_TEST, false);
  // Source and destination have the same size, so pixels are copied one to one.
  glBlitFramebuffer(0, 0, im.screen.width, im.screen.height, 0, 0, im.screen.width,
                    im.screen.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  im.window->Swap();
  ++stats_.presents;
}

// An id that was never drawn into has no entry and is ignored. Should the id come up again later,
// Bind makes new storage for it.
void GlRenderBackend::ReleaseTarget(std::uint64_t targetId) {
  auto it = impl_->targets.find(targetId);
  if (it == impl_->targets.end()) return;
  FreeTarget(it->second, impl_->state);
  impl_->targets.erase(it);
}

}  // namespace engine
