// The audio mixer: a tree of groups under one master group, read from a JSON file, with
// some group volumes exposed under parameter names the game sets in decibels:
//
//   { "master": { "name": "Master", "volume": 0, "children": [
//       { "name": "VO", "exposed": "VO" },
//       { "name": "Music", "exposed": "Music" },
//       { "name": "SFX", "volume": -3, "exposed": "SFX" } ] } }
//
// A group's "volume" (dB, default 0) is where its parameter starts.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio/audio_mixer_group.h"
#include "platform/core/object.h"

namespace engine {

class AudioMixer : public Object {
 public:
  struct [[nodiscard]] LoadResult {
    std::unique_ptr<AudioMixer> mixer;
    std::string error;  // names the file and what is wrong in it; empty when mixer is set
    explicit operator bool() const { return mixer != nullptr; }
  };

  // The mixer's name is the file name without its extension.
  static LoadResult Load(const std::filesystem::path& file);
  // `where` names the source of the document in error texts.
  static LoadResult FromJson(const nlohmann::json& document, std::string name,
                             const std::string& where);

  ~AudioMixer() override;

  AudioMixerGroup* master() const { return groups_.front().get(); }
  // Every group, parents before their children, in the order of the file.
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }
  // The groups whose path contains `subPath` ("Master/VO", or just "VO"), in file order.
  std::vector<AudioMixerGroup*> FindMatchingGroups(std::string_view subPath) const;

  // Sets an exposed volume (dB, clamped to -80..20); false when no parameter has the name.
  bool SetFloat(std::string_view parameter, float decibels);
  // false, and `decibels` untouched, when no parameter has the name.
  bool GetFloat(std::string_view parameter, float& decibels) const;
  std::vector<std::string> exposedParameters() const;

 private:
  AudioMixer() = default;

  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, AudioMixerGroup*, std::less<>> exposed_;
};

}  // namespace engine
