// One group of an audio mixer ("Master", "Master/VO", ...): a volume in decibels that
// applies to every source routed to it and to every group below it. Groups belong to
// their mixer; a source holds a Ref, which reads null once the mixer is released.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup : public Object {
 public:
  // Volumes run from kSilentDb (nothing heard) to kMaxDb.
  static constexpr float kSilentDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;

  // 10^(dB/20), and exactly 0 at kSilentDb and below.
  static float DecibelsToGain(float decibels);

  AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string groupName);

  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  // From the master group down, separated by '/': "Master/VO".
  const std::string& path() const { return path_; }
  float volume() const { return volumeDb_; }  // dB
  // The linear gain of this group and every group above it.
  float level() const;

 private:
  friend class AudioMixer;
  void SetVolume(float decibels);

  AudioMixer* mixer_;
  AudioMixerGroup* parent_;
  std::string path_;
  float volumeDb_ = 0;
};

}  // namespace engine
