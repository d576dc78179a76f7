// How loud a clip is. The narrator's clips of every language are brought to one level
// and the check holds every clip to it; "active" loudness leaves out the quiet gaps
// between sounds, so a short word and a long phrase compare fairly.
#pragma once

#include "wav_file.h"

namespace contentgen {

class AudioLevel {
 public:
  struct Levels {
    double duration = 0;        // seconds
    double peakDb = -120;       // dBFS of the largest sample
    double activeRmsDb = -120;  // dBFS of the windows that carry sound
    int fullScaleRuns = 0;      // runs of 3 or more samples at full scale: audible clipping
  };

  // The narrator's level: active loudness (dBFS) and the highest peak allowed.
  static constexpr double kVoiceTargetDb = -20.0;
  static constexpr double kVoiceCeilingDb = -1.0;
  // A clip whose peak is below this carries no sound a child would hear.
  static constexpr double kSilentPeakDb = -40.0;

  static Levels Measure(const WavFile& wav);
  // Scales the clip so its active loudness is `targetDb`, or less when that would take
  // its peak over `ceilingDb`. Returns the gain applied, in dB.
  static double Normalize(WavFile& wav, double targetDb, double ceilingDb);
};

}  // namespace contentgen
