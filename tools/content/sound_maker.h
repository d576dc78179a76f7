// The game's own sounds, synthesised by sox: effects from a line of sox effects each,
// tunes (the background music, the title jingles) from written notes, voice by voice,
// mixed. Every note lasts an exact number of samples, so a tune loops without a gap.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content_data.h"

namespace contentgen {

class SoundMaker {
 public:
  // Peak level of the finished clips, dBFS.
  static constexpr double kEffectPeakDb = -3.0;
  static constexpr double kTunePeakDb = -3.0;

  static bool MakeClip(const ContentData::SoundClip& clip, int sampleRate,
                       const std::filesystem::path& out, const std::filesystem::path& work,
                       std::string& error);
  static bool MakeTune(const ContentData::Tune& tune, int sampleRate,
                       const std::filesystem::path& out, const std::filesystem::path& work,
                       std::string& error);

  struct Note {
    double frequency = 0;  // Hz, 0 for a rest
    double beats = 1;
  };
  // "C5 E5:0.5 R:2 | F#4" -> notes; '|' marks bars and is skipped. Nothing, with `error`
  // naming the token, for anything else.
  static std::optional<std::vector<Note>> ParseNotes(const std::string& notes, std::string& error);
  static double Beats(const std::vector<Note>& notes);
};

}  // namespace contentgen
