// Opening a video: the FFmpeg plug-in is loaded on first use and stays loaded.
#include "platform/video/video_decoder.h"

#include <dlfcn.h>

#include <mutex>
#include <vector>

namespace engine {

namespace {

constexpr const char* kPluginFile = "libtessaro_video.so";
using OpenFunction = VideoDecoder* (*)(const std::filesystem::path&, std::string&);

struct Plugin {
  OpenFunction open = nullptr;
  std::string error;  // why it could not be loaded
};

const Plugin& LoadPlugin() {
  static Plugin plugin;
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<std::filesystem::path> places;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) places.push_back(self.parent_path() / kPluginFile);
#ifdef TESSARO_VIDEO_PLUGIN_BUILD
    places.emplace_back(TESSARO_VIDEO_PLUGIN_BUILD);
#endif
    std::string tried;
    for (const auto& place : places) {
      if (!std::filesystem::exists(place, ec)) {
        tried += (tried.empty() ? "" : ", ") + place.string();
        continue;
      }
      // Never unloaded: decoders made by it may live until the program ends.
      void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        const char* why = dlerror();
        tried += (tried.empty() ? "" : ", ") + place.string() + " (" + (why ? why : "?") + ")";
        continue;
      }
      plugin.open = reinterpret_cast<OpenFunction>(dlsym(handle, "tessaro_open_video"));
      if (plugin.open) return;
      tried += (tried.empty() ? "" : ", ") + place.string() + " (no tessaro_open_video)";
    }
    plugin.error = std::string("no video plug-in ") + kPluginFile + " (looked at " + tried + ")";
  });
  return plugin;
}

}  // namespace

// Here, so this class's vtable and type are the program's, for the plug-in to derive from.
VideoDecoder::~VideoDecoder() = default;

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file,
                                                 std::string& error) {
  const Plugin& plugin = LoadPlugin();
  if (!plugin.open) {
    error = plugin.error;
    return nullptr;
  }
  return std::unique_ptr<VideoDecoder>(plugin.open(file, error));
}

}  // namespace engine
