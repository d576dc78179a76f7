/*
 * Copies each clip start the audio system reports while this object lives, and answers questions
 * by searching that list.
 */
#include "support/played_clips.h"

namespace test {

PlayedClips::PlayedClips() {
  token_ = engine::AudioSystem::Observe(
      [this](const engine::ClipStarted& clip) { played_.push_back(clip); });
}

// The observer holds `this`, so it must be gone before played_ is destroyed.
PlayedClips::~PlayedClips() { engine::AudioSystem::StopObserving(token_); }

int PlayedClips::Count(std::string_view clipName) const {
  int n = 0;
  for (const auto& p : played_)
    if (p.clipName == clipName) ++n;
  return n;
}

const engine::ClipStarted* PlayedClips::Last(std::string_view clipName) const {
  // The result points into played_, so it may go stale once another clip starts or Clear is
  // called.
  for (auto it = played_.rbegin(); it != played_.rend(); ++it)
    if (it->clipName == clipName) return &*it;
  return nullptr;
}

std::vector<std::string> PlayedClips::Names() const {
  std::vector<std::string> out;
  for (const auto& p : played_) out.push_back(p.clipName);
  return out;
}

}  // namespace test
