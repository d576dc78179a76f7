/*
 * Computes a group's path and gain. The gain is worked out on each call to level, so changing a
 * parent needs no update below it.
 */
#include "platform/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioMixerGroup::DecibelsToGain(float decibels) {
  if (!(decibels > kSilentDb)) return 0.0f;  // NaN reads as silent too
  return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, AudioMixerGroup* parent, std::string groupName)
    : mixer_(mixer), parent_(parent) {
  path_ = parent ? parent->path() + "/" + groupName : groupName;
  name = std::move(groupName);
}

float AudioMixerGroup::level() const {
  float gain = 1.0f;
  // -20 dB under a -20 dB parent gives 0.1 * 0.1 = 0.01; one silent group makes it 0.
  for (const AudioMixerGroup* g = this; g; g = g->parent_) gain *= DecibelsToGain(g->volumeDb_);
  return gain;
}

void AudioMixerGroup::SetVolume(float decibels) {
  // std::clamp would let NaN through, since comparisons with it are false.
  if (std::isnan(decibels)) decibels = kSilentDb;
  volumeDb_ = std::clamp(decibels, kSilentDb, kMaxDb);
}

}  // namespace engine
