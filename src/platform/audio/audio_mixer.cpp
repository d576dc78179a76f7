/*
 * Turns a JSON document into a tree of volume groups and lets callers change exposed volumes by
 * parameter name. File loading parses the text and hands the result to the same builder that
 * in-memory documents use. The builder stores the tree as a flat list in which each group knows
 * its parent and full path, and fills a map from parameter names to groups in that list. Mistakes
 * found while building are thrown from any depth and come back as error text, without a mixer.
 */
#include "platform/audio/audio_mixer.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/json_file.h"

namespace engine {

namespace {

// A mistake in a mixer file; the message says where.
struct MixerError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace

AudioMixer::LoadResult AudioMixer::Load(const std::filesystem::path& file) {
  const std::string where = "'" + file.string() + "'";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    LoadResult result;
    result.error = "cannot read audio mixer " + where;
    return result;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::optional<nlohmann::json> document = ParseJson(text, error);
  if (!document) {
    LoadResult result;
    result.error = "audio mixer " + where + " is " + error;
    return result;
  }
  return FromJson(*document, file.stem().string(), where);
}

AudioMixer::LoadResult AudioMixer::FromJson(const nlohmann::json& document, std::string name,
                                            const std::string& where) {
  LoadResult result;
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<AudioMixer> mixer(new AudioMixer());
  mixer->name = std::move(name);

  // Depth first, so parents come before their children in groups_.
  auto addGroup = [&](auto&& self, const nlohmann::json& g, AudioMixerGroup* parent) -> void {
    // The group's own path is unknown until its name is checked, so errors point below the parent:
    // a bad child of "Master/SFX" is reported at "Master/SFX/...".
    const std::string at = parent ? parent->path() + "/..." : "master";
    if (!g.is_object()) throw MixerError(at + ": a group must be an object");
    // Without this check a misspelt "volume" would go unnoticed and leave the group at 0 dB.
    for (auto it = g.begin(); it != g.end(); ++it) {
      const std::string& key = it.key();
      if (key != "name" && key != "volume" && key != "exposed" && key != "children")
        throw MixerError(at + ": unknown key \"" + key + "\"");
    }
    if (!g.contains("name") || !g["name"].is_string() || g["name"].get<std::string>().empty())
      throw MixerError(at + ": a group needs a \"name\"");
    const std::string groupName = g["name"].get<std::string>();
    if (groupName.find('/') != std::string::npos)
      throw MixerError(at + ": the group name \"" + groupName + "\" has a '/'");
    auto group = std::make_unique<AudioMixerGroup>(mixer.get(), parent, groupName);
    const std::string path = group->path();
    // Only the full path must be unique: "Master/VO/Loud" and "Master/SFX/Loud" can coexist.
    for (const auto& existing : mixer->groups_)
      if (existing->path() == path) throw MixerError(path + ": two groups with this path");
    if (g.contains("volume")) {
      if (!g["volume"].is_number()) throw MixerError(path + ": \"volume\" must be a number (dB)");
      group->SetVolume(g["volume"].get<float>());
    }
    if (g.contains("exposed")) {
      if (!g["exposed"].is_string() || g["exposed"].get<std::string>().empty())
        throw MixerError(path + ": \"exposed\" must be a parameter name");
      const std::string parameter = g["exposed"].get<std::string>();
      if (!mixer->exposed_.emplace(parameter, group.get()).second)
        throw MixerError(path + ": the parameter \"" + parameter + "\" is exposed twice");
    }
    // Taken before the move empties `group`. The pointer stays valid when groups_ reallocates,
    // since only the unique_ptrs move.
    AudioMixerGroup* raw = group.get();
    mixer->groups_.push_back(std::move(group));
    if (g.contains("children")) {
      if (!g["children"].is_array()) throw MixerError(path + ": \"children\" must be an array");
      for (const auto& child : g["children"]) self(self, child, raw);
    }
  };

  try {
    if (!document.is_object() || !document.contains("master"))
      throw MixerError("no \"master\" group");
    addGroup(addGroup, document["master"], nullptr);
  } catch (const MixerError& e) {
    result.error = "audio mixer " + where + ": " + e.what();
    return result;
  }
  result.mixer = std::move(mixer);
  return result;
}

AudioMixer::~AudioMixer() {
  // Children first, so no group outlives the parent it points to.
  while (!groups_.empty()) groups_.pop_back();
}

std::vector<AudioMixerGroup*> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<AudioMixerGroup*> out;
  // A plain, case-sensitive substring test: "VO" also finds "Master/VOX" and everything below
  // "Master/VO", and an empty subPath finds every group.
  for (const auto& g : groups_)
    if (g->path().find(subPath) != std::string::npos) out.push_back(g.get());
  return out;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) return false;
  it->second->SetVolume(decibels);
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto it = exposed_.find(parameter);
  if (it == exposed_.end()) return false;
  // Reads the group's current volume, so before any SetFloat it is the file's value, or 0 when the
  // file gives none.
  decibels = it->second->volume();
  return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
  std::vector<std::string> out;
  // The map sorts by name, so VO, Music, SFX in the file come out as Music, SFX, VO.
  for (const auto& [parameter, group] : exposed_) out.push_back(parameter);
  return out;
}

}  // namespace engine
