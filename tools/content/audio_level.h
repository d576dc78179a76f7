// How loud a clip is by its samples: the peak, audible clipping and the "active" level,
// which leaves out the quiet gaps between sounds. The check holds every clip to these;
// the balance between narrator, effects and music goes by Loudness, which follows hearing.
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

  // A speaking level by active loudness (dBFS) and the highest peak allowed.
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
