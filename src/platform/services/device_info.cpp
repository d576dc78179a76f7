/*
 * Answers questions about the machine from Linux system files, uname, SDL and the current OpenGL
 * context, asking again at each call and keeping no state of its own. Text answers try a specific
 * source first and fall back to a more general one, so a missing file still gives a usable value.
 * The answers on displays, touch, sensors and graphics need the matching SDL subsystem to be
 * running, and until then they report nothing found.
 */
#include "platform/services/device_info.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// A file that cannot be opened leaves the line empty, which callers take as the cue to try their
// next source.
std::string FirstLine(const char* file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

// PRETTY_NAME="Debian GNU/Linux 12 (bookworm)" -> Debian GNU/Linux 12 (bookworm)
std::string OsReleaseName() {
  for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("PRETTY_NAME=")) continue;
      // 12 is the length of PRETTY_NAME=, so v starts at the value, which may be in double or
      // single quotes.
      std::string v = line.substr(12);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
      return v;
    }
  }
  return "";
}

// Two 64-bit FNV-1a runs with different starting points: 32 hex digits.
std::string AppSpecificId(const std::string& machineId) {
  // The prefix makes the result differ from a plain hash of the machine id.
  const std::string text = "tessaro:" + machineId;
  std::uint64_t a = 14695981039346656037ull, b = 0x84222325cbf29ce4ull;
  for (unsigned char c : text) {
    a = (a ^ c) * 1099511628211ull;
    b = (b ^ c) * 1099511628211ull;
    // This extra mixing makes the second run differ from the first in its steps as well as in its
    // start.
    b ^= b >> 29;
  }
  // Two numbers of 16 digits and the closing null. The zero padding keeps the length at 32 even
  // when a number has leading zeros.
  char hex[33];
  std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  return hex;
}

bool VideoUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string DeviceInfo::deviceName() {
  utsname u{};
  if (uname(&u) == 0 && u.nodename[0]) return u.nodename;
  return "localhost";
}

std::string DeviceInfo::deviceModel() {
  std::string product = FirstLine("/sys/class/dmi/id/product_name");
  const std::string vendor = FirstLine("/sys/class/dmi/id/sys_vendor");
  // The vendor is used only together with a product name; alone it is dropped and the architecture
  // is returned.
  if (!product.empty() && !vendor.empty()) product = vendor + " " + product;
  if (!product.empty()) return product;
  utsname u{};
  return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

std::string DeviceInfo::deviceType() { return "Desktop"; }

std::string DeviceInfo::operatingSystem() {
  utsname u{};
  std::string os = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  const std::string name = OsReleaseName();
  if (!name.empty()) os += " (" + name + ")";
  return os;
}

std::string DeviceInfo::deviceUniqueIdentifier() {
  std::string id = FirstLine("/etc/machine-id");
  if (id.empty()) id = FirstLine("/var/lib/dbus/machine-id");
  // When the host name has to stand in, renaming the machine changes the identifier.
  if (id.empty()) id = deviceName();
  return AppSpecificId(id);
}

int DeviceInfo::systemMemoryMegabytes() { return SDL_GetSystemRAM(); }

int DeviceInfo::processorCount() { return SDL_GetCPUCount(); }

std::string DeviceInfo::processorType() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("model name")) continue;
    // The value follows the colon and a blank, which is trimmed. The first processor's line is
    // enough; where there is none, the architecture below is the answer.
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string v = line.substr(colon + 1);
      v.erase(0, v.find_first_not_of(' '));
      return v;
    }
  }
  utsname u{};
  return uname(&u) == 0 ? std::string(u.machine) : "unknown";
}

std::string DeviceInfo::platformName() { return "LinuxPlayer"; }

GraphicsInfo DeviceInfo::graphics() {
  GraphicsInfo g;
  // Only a context current on this thread can be asked; a headless run has none.
  if (!VideoUp() || !SDL_GL_GetCurrentContext()) return g;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* glsl = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
  // Nothing in g has been changed yet, so a driver that gives no strings is reported as the null
  // device.
  if (!renderer || !version) return g;
  g.deviceName = renderer;
  g.version = version;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  g.maxTextureSize = size;
  int major = 0, minor = 0;
  if (glsl) std::sscanf(glsl, "%d.%d", &major, &minor);
  // "4.50" is read as 4 and 50, which gives 40 + 5 = 45; "3.30" gives 33. Without a version string
  // both numbers stay 0.
  g.shaderLevel = major * 10 + minor / 10;
  // Contexts older than 3.0 do not know these two queries. The values then stay 0 and the three
  // flags below come out false.
  GLint glMajor = 0, glMinor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &glMajor);
  glGetIntegerv(GL_MINOR_VERSION, &glMinor);
  // Compute shaders joined core OpenGL in 4.3, so 4.2 gives false here and 4.3 true.
  g.computeShaders = glMajor > 4 || (glMajor == 4 && glMinor >= 3);
  g.texture3D = glMajor >= 3;
  g.shadows = glMajor >= 3;
  // GL_NVX_gpu_memory_info's dedicated memory (kilobytes), where the driver has it.
  if (SDL_GL_ExtensionSupported("GL_NVX_gpu_memory_info")) {
    GLint kb = 0;
    glGetIntegerv(0x9047, &kb);
    g.memoryMegabytes = kb / 1024;
  }
  // Empties the error queue, so that an error raised by a query above is not blamed on later
  // drawing code.
  while (glGetError() != GL_NO_ERROR) {
  }
  return g;
}

bool DeviceInfo::supportsGyroscope() {
  // SDL can list sensors only while its sensor subsystem is running.
  if (SDL_WasInit(SDL_INIT_SENSOR) == 0) return false;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_GYRO) return true;
  return false;
}

bool DeviceInfo::supportsAccelerometer() {
  if (SDL_WasInit(SDL_INIT_SENSOR) == 0) return false;
  for (int i = 0; i < SDL_NumSensors(); ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) return true;
  return false;
}

bool DeviceInfo::supportsTouch() { return VideoUp() && SDL_GetNumTouchDevices() > 0; }

std::vector<DisplayMode> DeviceInfo::resolutions() {
  std::vector<DisplayMode> out;
  if (!VideoUp() || SDL_GetNumVideoDisplays() < 1) return out;
  // A failed count is negative, so the loop does not run and the list stays empty. A mode that
  // cannot be read is left out.
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(0, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
  }
  return out;
}

}  // namespace engine
