// Loudness and the clip rules of the content check: what makes a narrator clip too quiet,
// too loud, silent or clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio_level.h"
#include "sound_maker.h"
#include "wav_file.h"

using contentgen::AudioLevel;
using contentgen::SoundMaker;
using contentgen::WavFile;

namespace {

constexpr double kPi = 3.14159265358979;

// The sample count is cut to a whole number: 0.5 s at 22050 gives 11025. An amplitude above 1 is
// stored as it is, which the clipping test relies on.
WavFile Tone(double seconds, double amplitude, double hz = 440, int rate = 22050) {
  WavFile w;
  w.sampleRate = rate;
  const auto n = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < n; ++i)
    w.samples.push_back(static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / rate)));
  return w;
}

// The length follows from the clip's own rate, so sampleRate must be set before the call.
void AppendSilence(WavFile& w, double seconds) {
  w.samples.resize(w.samples.size() + static_cast<std::size_t>(seconds * w.sampleRate), 0.0f);
}

TEST(AudioLevel, PausesDoNotLowerTheLoudnessOfWhatIsSaid) {
  WavFile word = Tone(0.5, 0.2);
  const double alone = AudioLevel::Measure(word).activeRmsDb;
  AppendSilence(word, 1.5);
  // Averaged over the whole 2 s, the 0.5 s of sound would measure 6 dB lower, far outside this
  // tolerance.
  EXPECT_NEAR(AudioLevel::Measure(word).activeRmsDb, alone, 0.2);
  // A sine of amplitude 0.2 has an RMS of 0.2 / sqrt(2): -17.0 dBFS.
  EXPECT_NEAR(alone, 20 * std::log10(0.2 / std::sqrt(2.0)), 0.2);
}

TEST(AudioLevel, NormalizingBringsQuietAndLoudClipsToOneLevel) {
  // These sines start at about -43, -23 and -9 dBFS, so the gain has to work over a wide range.
  for (double amplitude : {0.01, 0.1, 0.5}) {
    SCOPED_TRACE(amplitude);
    WavFile w = Tone(0.4, amplitude);
    AudioLevel::Normalize(w, AudioLevel::kVoiceTargetDb, AudioLevel::kVoiceCeilingDb);
    EXPECT_NEAR(AudioLevel::Measure(w).activeRmsDb, AudioLevel::kVoiceTargetDb, 0.1);
  }
}

TEST(AudioLevel, APeakyClipIsHeldBelowTheCeilingRatherThanClipped) {
  // Mostly quiet with one sharp click: reaching the target loudness would clip the click.
  WavFile w = Tone(0.5, 0.05);
  // Twenty samples last under a millisecond. Their peak is near -0.9 dBFS while the tone around
  // them has an RMS near -29, so the peak decides how far the clip may be raised.
  for (int i = 0; i < 20; ++i) w.samples[5000 + i] = 0.9f;
  AudioLevel::Normalize(w, AudioLevel::kVoiceTargetDb, AudioLevel::kVoiceCeilingDb);
  const auto l = AudioLevel::Measure(w);
  EXPECT_NEAR(l.peakDb, AudioLevel::kVoiceCeilingDb, 0.05);
  // Loudness gives way to the ceiling: the clip stays quieter than the target.
  EXPECT_LT(l.activeRmsDb, AudioLevel::kVoiceTargetDb);
  EXPECT_EQ(l.fullScaleRuns, 0);
}

TEST(AudioLevel, FullScaleRunsAreCountedAsClipping) {
  WavFile w = Tone(0.2, 1.6);  // overdriven, flattened at full scale on every crest
  for (float& s : w.samples) s = std::clamp(s, -1.0f, 1.0f);
  // 0.2 s at 440 Hz has 88 cycles with two crests each, and each crest is flat for about 14
  // samples, so the bound of 10 is easily passed.
  EXPECT_GT(AudioLevel::Measure(w).fullScaleRuns, 10);
  EXPECT_EQ(AudioLevel::Measure(Tone(0.2, 0.9)).fullScaleRuns, 0);
}

TEST(AudioLevel, SilenceMeasuresBelowTheSilentPeak) {
  WavFile w;
  w.sampleRate = 22050;
  AppendSilence(w, 0.5);
  // One sample at -60 dBFS: a clip need not be all zeros to count as silent.
  w.samples[100] = 0.001f;  // dither-sized noise only
  EXPECT_LT(AudioLevel::Measure(w).peakDb, AudioLevel::kSilentPeakDb);
}

TEST(WavFile, WritesWhatItReadsBackToTheSample) {
  const auto file = std::filesystem::temp_directory_path() / "tessaro-wav-roundtrip.wav";
  WavFile w = Tone(0.1, 0.5, 1000, 44100);
  w.samples.push_back(1.0f);  // full scale must not wrap around
  w.samples.push_back(-1.0f);
  std::string error;
  ASSERT_TRUE(w.Write(file, error)) << error;
  auto back = WavFile::Read(file, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->sampleRate, 44100);
  ASSERT_EQ(back->samples.size(), w.samples.size());
  // One step of a 16-bit sample is the most that rounding may cost.
  for (std::size_t i = 0; i < w.samples.size(); ++i)
    EXPECT_NEAR(back->samples[i], w.samples[i], 1.0 / 32767);
  // This is the +1.0 added above; had it wrapped around, it would come back near -1.
  EXPECT_GT(back->samples[back->samples.size() - 2], 0.99f);
  std::filesystem::remove(file);
}

struct NoteCase {
  // Parts are separated by spaces, with an optional length in beats after the colon.
  std::string notes;
  double firstHz;  // < 0: the notes do not parse
  double beats;
};

// GoogleTest finds this by argument type and shows the notes in a failure instead of raw bytes.
void PrintTo(const NoteCase& c, std::ostream* os) { *os << '"' << c.notes << '"'; }

class Notes : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notes, ParseToPitchesAndLengths) {
  const NoteCase& c = GetParam();
  std::string error;
  auto notes = SoundMaker::ParseNotes(c.notes, error);
  // A refusal must come with a reason. Only negative values mark one, because 0 is the frequency
  // of a rest, as in "R:2 C4".
  if (c.firstHz < 0) {
    EXPECT_FALSE(notes);
    EXPECT_FALSE(error.empty());
    return;
  }
  ASSERT_TRUE(notes) << error;
  EXPECT_NEAR(notes->front().frequency, c.firstHz, 0.01);
  EXPECT_DOUBLE_EQ(SoundMaker::Beats(*notes), c.beats);
}

// A note without a length lasts one beat, so "F#4 Bb3:2" makes 3, and a bar line adds nothing, so
// "C5:0.5 | E5:1.5" makes 2. Refused are an unknown letter, a length of zero or no number, a
// missing octave and an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, Notes,
                         ::testing::Values(NoteCase{"A4", 440, 1},
                                           NoteCase{"C5:0.5 | E5:1.5", 523.251, 2},
                                           NoteCase{"F#4 Bb3:2", 369.994, 3},
                                           NoteCase{"R:2 C4", 0, 3}, NoteCase{"H4", -1, 0},
                                           NoteCase{"C4:0", -1, 0}, NoteCase{"C4:x", -1, 0},
                                           NoteCase{"C", -1, 0}, NoteCase{"", -1, 0}));

}  // namespace
