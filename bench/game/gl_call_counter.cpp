// The GL entry points the renderer uses, defined in this executable so that they win over
// libGL's; each one counts and forwards to the driver's own (found with RTLD_NEXT).
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include "gl_call_counter.h"

#include <GL/glcorearb.h>
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace bench {

namespace {

GlCalls g_calls;
// Read in Change alone, so it governs stateChanges, redundantState and byEntryPoint.
bool g_counting = true;

// What the renderer last set, to tell a redundant change from a real one.
struct Shadow {
  // All bits set stands for "not known yet", so even a first glUseProgram(0) counts as a real
  // change. The maps say the same by having no entry.
  GLuint program = ~0u;
  GLenum activeUnit = ~0u;
  GLuint vertexArray = ~0u;
  std::map<std::pair<GLenum, GLenum>, GLuint> textures;  // (unit, target) -> texture
  std::map<GLuint, GLuint> samplers;                     // unit -> sampler
  std::map<GLenum, GLuint> buffers;                      // target -> buffer
  std::map<GLenum, GLuint> framebuffers;                 // target -> framebuffer
  std::map<GLenum, bool> caps;                           // glEnable / glDisable
  // The key is the pointer, not the text. This works because each of these entry points passes its
  // literal from a single place, so its address is the same on each call.
  std::map<const char*, std::array<double, 4>> values;   // the other setters, by entry point
};

// Made on first use and kept to the end of the process; resetting the counts does not touch it.
Shadow& State() {
  static Shadow s;
  return s;
}

}  // namespace

// The driver's own entry point of that name.
template <typename F>
F Real(const char* name) {
  // RTLD_NEXT searches the objects after this one, which skips the definitions below. A plain
  // lookup by name could find the wrapper itself, and forwarding would then recurse without end.
  void* f = dlsym(RTLD_NEXT, name);
  if (!f) {
    std::fprintf(stderr, "game_bench: the driver has no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

namespace {

// The driver's function is looked up on the wrapper's first call and kept in a static, so later
// calls cost no dlsym. The type comes from the GL prototype. It expands to two statements, so it
// needs a braced body, and the caller supplies the last semicolon.
#define FORWARD(name, ...)                                          \
  static const auto real = ::bench::Real<decltype(&::name)>(#name); \
  real(__VA_ARGS__)

// One state change by the entry point `name`; redundant when `same`.
void Change(const char* name, bool same) {
  if (!g_counting) return;
  ++g_calls.stateChanges;
  // The first change by an entry point creates its record with zero counts.
  GlCalls::Kind& kind = g_calls.byEntryPoint[name];
  ++kind.calls;
  if (same) {
    ++g_calls.redundantState;
    ++kind.redundant;
  }
}

template <typename K, typename V>
void Set(const char* name, std::map<K, V>& m, const K& key, const V& value) {
  // Looked up with find, not m[key]: indexing would insert a zero, and a first bind of object 0
  // would then pass for redundant.
  auto it = m.find(key);
  Change(name, it != m.end() && it->second == value);
  // Stored even while counting is off, so that the comparisons are right when it is turned on
  // again.
  m[key] = value;
}

// A double holds the enums, integers and floats passed here exactly, so comparing is exact too.
// Unused places stay 0 on each call and do not affect the result. After glViewport(0, 0, 800,
// 600), the same call is redundant, while a width of 801 is a real change.
void SetValues(const char* name, double a, double b = 0, double c = 0, double d = 0) {
  Set(name, State().values, name, std::array<double, 4>{a, b, c, d});
}

}  // namespace

// Gives the live counters, not a snapshot: a caller that wants to keep figures must copy them
// before a reset. The reference itself stays good, as a reset assigns to the same object.
GlCalls& GlCallCounts() { return g_calls; }
void ResetGlCallCounts() { g_calls = GlCalls(); }
void SetGlCallCounting(bool on) { g_counting = on; }

}  // namespace bench

using bench::g_calls;
using bench::State;

extern "C" {

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_calls.draws;
  FORWARD(glDrawElements, mode, count, type, indices);
}
void glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                             GLsizei instances) {
  // One draw however many instances it has, since calls are counted and not the work behind them.
  ++g_calls.draws;
  FORWARD(glDrawElementsInstanced, mode, count, type, indices, instances);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  ++g_calls.draws;
  FORWARD(glDrawArrays, mode, first, count);
}
void glClear(GLbitfield mask) {
  ++g_calls.clears;
  FORWARD(glClear, mask);
}

void glUseProgram(GLuint program) {
  ++g_calls.programBinds;
  // The comparison must come before the new program is stored, or each bind would look redundant.
  bench::Change("glUseProgram", State().program == program);
  State().program = program;
  FORWARD(glUseProgram, program);
}
void glActiveTexture(GLenum unit) {
  bench::Change("glActiveTexture", State().activeUnit == unit);
  State().activeUnit = unit;
  FORWARD(glActiveTexture, unit);
}
void glBindTexture(GLenum target, GLuint texture) {
  ++g_calls.textureBinds;
  // A binding belongs to the active unit, so the key joins unit and target. Texture 5 bound to
  // GL_TEXTURE_2D on one unit and then on a second makes two real changes; binding it again on the
  // second is redundant.
  bench::Set("glBindTexture", State().textures, std::pair{State().activeUnit, target}, texture);
  FORWARD(glBindTexture, target, texture);
}
// The unit is an argument here, a plain index from 0, so the active unit plays no part.
void glBindSampler(GLuint unit, GLuint sampler) {
  bench::Set("glBindSampler", State().samplers, unit, sampler);
  FORWARD(glBindSampler, unit, sampler);
}
void glBindVertexArray(GLuint array) {
  bench::Change("glBindVertexArray", State().vertexArray == array);
  State().vertexArray = array;
  FORWARD(glBindVertexArray, array);
}
void glBindBuffer(GLenum target, GLuint buffer) {
  bench::Set("glBindBuffer", State().buffers, target, buffer);
  FORWARD(glBindBuffer, target, buffer);
}
void glBindFramebuffer(GLenum target, GLuint framebuffer) {
  // GL_FRAMEBUFFER is both the reading and the drawing framebuffer.
  auto& bound = State().framebuffers;
  const auto is = [&](GLenum t) {
    auto it = bound.find(t);
    return it != bound.end() && it->second == framebuffer;
  };
  // Redundant only when both bindings already match. After framebuffer 3 is bound to
  // GL_FRAMEBUFFER and 0 to GL_READ_FRAMEBUFFER, binding 3 to GL_FRAMEBUFFER is a real change,
  // because the reading side differs.
  if (target == GL_FRAMEBUFFER) {
    bench::Change("glBindFramebuffer", is(GL_READ_FRAMEBUFFER) && is(GL_DRAW_FRAMEBUFFER));
    bound[GL_READ_FRAMEBUFFER] = bound[GL_DRAW_FRAMEBUFFER] = framebuffer;
  } else {
    bench::Change("glBindFramebuffer", is(target));
    bound[target] = framebuffer;
  }
  FORWARD(glBindFramebuffer, target, framebuffer);
}
void glEnable(GLenum cap) {
  // Shares its map and its name with glDisable, so the two are compared with each other: enabling
  // twice is redundant, enabling after disabling is not.
  bench::Set("glEnable/glDisable", State().caps, cap, true);
  FORWARD(glEnable, cap);
}
void glDisable(GLenum cap) {
  bench::Set("glEnable/glDisable", State().caps, cap, false);
  FORWARD(glDisable, cap);
}
void glDepthMask(GLboolean flag) {
  bench::SetValues("glDepthMask", flag);
  FORWARD(glDepthMask, flag);
}
void glDepthFunc(GLenum func) {
  bench::SetValues("glDepthFunc", func);
  FORWARD(glDepthFunc, func);
}
void glCullFace(GLenum mode) {
  bench::SetValues("glCullFace", mode);
  FORWARD(glCullFace, mode);
}
void glFrontFace(GLenum mode) {
  bench::SetValues("glFrontFace", mode);
  FORWARD(glFrontFace, mode);
}
void glBlendFuncSeparate(GLenum sRgb, GLenum dRgb, GLenum sAlpha, GLenum dAlpha) {
  // The four factors are compared as one value, so a difference in one of them makes the call a
  // real change.
  bench::SetValues("glBlendFuncSeparate", sRgb, dRgb, sAlpha, dAlpha);
  FORWARD(glBlendFuncSeparate, sRgb, dRgb, sAlpha, dAlpha);
}
void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  bench::SetValues("glColorMask", r, g, b, a);
  FORWARD(glColorMask, r, g, b, a);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  bench::SetValues("glViewport", x, y, w, h);
  FORWARD(glViewport, x, y, w, h);
}
void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  bench::SetValues("glScissor", x, y, w, h);
  FORWARD(glScissor, x, y, w, h);
}
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  bench::SetValues("glClearColor", r, g, b, a);
  FORWARD(glClearColor, r, g, b, a);
}
void glPolygonOffset(GLfloat factor, GLfloat units) {
  bench::SetValues("glPolygonOffset", factor, units);
  FORWARD(glPolygonOffset, factor, units);
}

// Uniform calls are counted without comparing values, so setting the same value again does not
// show as redundant.
void glUniform1i(GLint location, GLint v0) {
  ++g_calls.uniforms;
  FORWARD(glUniform1i, location, v0);
}
void glUniform1f(GLint location, GLfloat v0) {
  ++g_calls.uniforms;
  FORWARD(glUniform1f, location, v0);
}
void glUniform3f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
  ++g_calls.uniforms;
  FORWARD(glUniform3f, location, v0, v1, v2);
}
void glUniform4f(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
  ++g_calls.uniforms;
  FORWARD(glUniform4f, location, v0, v1, v2, v3);
}
// An array counts as one upload, whatever its count.
void glUniform3fv(GLint location, GLsizei count, const GLfloat* value) {
  ++g_calls.uniforms;
  FORWARD(glUniform3fv, location, count, value);
}
void glUniformMatrix3fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  ++g_calls.uniforms;
  FORWARD(glUniformMatrix3fv, location, count, transpose, value);
}
void glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value) {
  ++g_calls.uniforms;
  FORWARD(glUniformMatrix4fv, location, count, transpose, value);
}

void glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  ++g_calls.bufferUploads;
  // Adds the size asked for, also when data is null and the call just reserves storage. Calls of
  // 1024 and 2048 bytes give 2 uploads and 3072 bytes.
  g_calls.bufferBytes += size;
  FORWARD(glBufferData, target, size, data, usage);
}
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels) {
  // Counted per call, so a texture filled level by level adds one for each level.
  ++g_calls.textureUploads;
  FORWARD(glTexImage2D, target, level, internalformat, width, height, border, format, type, pixels);
}
void glGenerateMipmap(GLenum target) {
  // Counts as an upload although no pixels are passed in.
  ++g_calls.textureUploads;
  FORWARD(glGenerateMipmap, target);
}

}  // extern "C"
