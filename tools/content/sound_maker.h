// The game's own sounds, synthesised by sox: effects from a line of sox effects each,
// tunes (the background music, the title jingles) from written notes, voice by voice,
// mixed. Every note lasts an exact number of samples, so a tune loops without a gap.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content_data.h"
#include "wav_file.h"

namespace contentgen {

class SoundMaker {
 public:
  // Loudness of the finished clips (LUFS, see Loudness): the narrator speaks at
  // VoiceMaker::kNarratorLufs, the effects sit well below it and the music below them, so
  // the voice a child must follow is the loudest thing in the game. No clip's peak passes
  // kPeakCeilingDb.
  static constexpr double kEffectLufs = -25.0;
  static constexpr double kMusicLufs = -29.0;
  static constexpr double kPeakCeilingDb = -1.0;
  // What a child hears of a clip: one play, or for a sound the game plays on repeat the
  // loudness of a few repeats.
  static double HeardLufs(const WavFile& wav, bool loop);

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

  // A crowd's applause, `seconds` long at `sampleRate`, in -1..1.
  static WavFile Applause(const ContentData::Applause& crowd, int sampleRate);
};

}  // namespace contentgen
