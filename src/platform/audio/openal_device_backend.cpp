/*
 * Opens an output device with a context and leaves both to AlBackend. When a step fails, the
 * caller gets null and a reason, which AudioSystem logs as it falls back to headless mixing.
 */
#include "platform/audio/openal_device_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

namespace engine {

std::unique_ptr<OpenAlDeviceBackend> OpenAlDeviceBackend::Open(const std::string& deviceName,
                                                               std::string& error) {
  // A null name asks OpenAL for the default device.
  ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  if (!device) {
    error = deviceName.empty() ? "no default audio device"
                               : "no audio device named '" + deviceName + "'";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context) {
    // The name is read from the device, so the message is built before closing it.
    error = "the audio device '" + std::string(alcGetString(device, ALC_DEVICE_SPECIFIER)) +
            "' gives no context";
    alcCloseDevice(device);
    return nullptr;
  }
  return std::unique_ptr<OpenAlDeviceBackend>(new OpenAlDeviceBackend(device, context));
}

std::string OpenAlDeviceBackend::name() const {
  return std::string("OpenAL device '") + alcGetString(device(), ALC_DEVICE_SPECIFIER) + "'";
}

}  // namespace engine
