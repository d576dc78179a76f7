// The test world's record of every clip that started playing, in order, with the group,
// volume, pitch, loop flag and game time it started with: what the child heard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_system.h"

namespace test {

class PlayedClips {
 public:
  PlayedClips();  // records from now on
  ~PlayedClips();
  PlayedClips(const PlayedClips&) = delete;
  PlayedClips& operator=(const PlayedClips&) = delete;

  const std::vector<engine::ClipStarted>& all() const { return played_; }
  int Count(std::string_view clipName) const;
  // The last start of the clip, or null.
  const engine::ClipStarted* Last(std::string_view clipName) const;
  std::vector<std::string> Names() const;
  void Clear() { played_.clear(); }

 private:
  std::uint64_t token_ = 0;
  std::vector<engine::ClipStarted> played_;
};

}  // namespace test
