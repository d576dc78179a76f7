// What the machine the game runs on says about itself: its name, model and system (uname,
// os-release, DMI), memory and processors, the displays and sensors SDL sees and the
// graphics driver of the current OpenGL context. Where a source is missing (headless runs,
// no window yet) the answers are those of a null device, never an error.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct DisplayMode {
  int width = 0;        // pixels
  int height = 0;       // pixels
  int refreshRate = 0;  // Hz; 0 when unknown
};

struct GraphicsInfo {
  std::string deviceName = "Null Device";  // GL_RENDERER
  std::string version = "NULL 1.0";        // GL_VERSION
  int memoryMegabytes = 0;                 // 0 when the driver does not say
  int maxTextureSize = 0;                  // pixels
  int shaderLevel = 0;                     // GLSL version x 10 (45 for 4.50)
  bool computeShaders = false;
  bool texture3D = false;
  bool shadows = false;
};

class DeviceInfo {
 public:
  // The machine's host name.
  static std::string deviceName();
  // The vendor's product name, else the processor architecture ("x86_64").
  static std::string deviceModel();
  // "Desktop" here; phones say "Handheld".
  static std::string deviceType();
  // "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))"
  static std::string operatingSystem();
  // The game's own identifier of this machine: derived from the system's machine id, so
  // the machine id itself never leaves the device; stable across runs.
  static std::string deviceUniqueIdentifier();
  static int systemMemoryMegabytes();
  static int processorCount();
  static std::string processorType();
  // The run-time platform's name ("LinuxPlayer").
  static std::string platformName();
  // The current OpenGL context's driver; a null device without one.
  static GraphicsInfo graphics();
  static bool supportsGyroscope();
  static bool supportsAccelerometer();
  static bool supportsTouch();
  // The first display's modes; empty without a display.
  static std::vector<DisplayMode> resolutions();
};

}  // namespace engine
