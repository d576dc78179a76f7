// The real backend: an OpenAL Soft output device (the system's default one, or one by
// name). The device mixes on its own thread in real time.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/al_backend.h"

namespace engine {

class OpenAlDeviceBackend : public AlBackend {
 public:
  // Null with `error` set when no such device can be opened; an empty name opens the
  // default device.
  static std::unique_ptr<OpenAlDeviceBackend> Open(const std::string& deviceName,
                                                   std::string& error);

  std::string name() const override;
  bool keepsGameTime() const override { return false; }
  void Advance(double) override {}
  std::optional<MixLevels> lastMix() const override { return std::nullopt; }

 private:
  using AlBackend::AlBackend;
};

}  // namespace engine
