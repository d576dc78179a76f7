// The three mixer groups sounds go to. The audio manager's group operations take a group
// by its text name, which is also the name of the group's exposed volume parameter.
#pragma once

#include <cstdint>
#include <string_view>

enum class GroupName : std::int32_t {
  VO = 0,     // the narrator's voice
  Music = 1,  // the background music
  SFX = 2,    // every other sound
};

constexpr std::string_view ToString(GroupName group) {
  switch (group) {
    case GroupName::VO:
      return "VO";
    case GroupName::Music:
      return "Music";
    case GroupName::SFX:
      return "SFX";
  }
  return "";
}
