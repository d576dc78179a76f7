// Loudness as the ear hears it (ITU-R BS.1770 / EBU R 128): the sound is K-weighted (a
// shelf that lifts what lies above 1.5 kHz and a cut below 40 Hz), its power taken in
// 400 ms blocks overlapping by 300 ms, blocks under -70 LUFS and then those more than
// 10 LU below the mean of the rest left out. The narrator, the effects and the music are
// balanced by this measure, which ffmpeg's ebur128 filter also uses.
#pragma once

#include <vector>

#include "wav_file.h"

namespace contentgen {

class Loudness {
 public:
  // A clip's gated blocks: the mean square of each 400 ms block after the K-weighting,
  // summed over the channels. A clip shorter than a block is one block of its own with
  // silence after it, as the ear takes in a click over about that long.
  static std::vector<double> Blocks(const WavFile& wav);
  // Integrated loudness of the blocks (of one clip or of many put together), LUFS;
  // kSilent when every block is under the absolute gate.
  static double Integrated(const std::vector<double>& blocks);
  static double Integrated(const WavFile& wav) { return Integrated(Blocks(wav)); }

  // Scales the clip from `measured` LUFS to `target`, or less when that would take its
  // peak over `ceilingDb` dBFS. Returns the gain applied, in dB.
  static double Normalize(WavFile& wav, double measured, double target, double ceilingDb);

  static constexpr double kSilent = -120.0;
  static constexpr double kBlockSeconds = 0.4;
  static constexpr double kStepSeconds = 0.1;
};

}  // namespace contentgen
