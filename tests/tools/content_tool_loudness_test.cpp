// Loudness as the ear hears it, the crowd's applause, and the rules the content check
// holds the sound to: letters a child can tell apart, clips as long as what they say, and
// the narrator above the effects above the music.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <regex>
#include <sstream>

#include "loudness.h"
#include "process_runner.h"
#include "sound_maker.h"
#include "sound_rules.h"
#include "wav_file.h"

namespace fs = std::filesystem;
using contentgen::Loudness;
using contentgen::ProblemList;
using contentgen::ProcessRunner;
using contentgen::SoundMaker;
using contentgen::SoundRules;
using contentgen::WavFile;

namespace {

constexpr double kPi = 3.14159265358979;

// The sample count is cut down to a whole number, so 0.012 s at 44100 Hz gives 529 samples, not
// 529.2. The sine starts at phase zero, and `amplitude` is its peak, not its average level.
WavFile Tone(double seconds, double amplitude, double hz, int rate) {
  WavFile w;
  w.sampleRate = rate;
  const auto n = static_cast<std::size_t>(seconds * rate);
  for (std::size_t i = 0; i < n; ++i)
    w.samples.push_back(static_cast<float>(amplitude * std::sin(2 * kPi * hz * i / rate)));
  return w;
}

// Noise in bursts with pauses between them (a voice's shape): the gates matter here.
WavFile Bursts(int rate) {
  WavFile w;
  w.sampleRate = rate;
  // A fixed seed gives the same noise on each run, so a disagreement between the two meters can be
  // repeated.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1, 1);
  for (int burst = 0; burst < 6; ++burst) {
    // The levels run 0.05, 0.13, 0.21 and round again, so quiet and loud bursts both meet the
    // gates. Each burst lasts 0.4 s and is followed by 0.2 s or 0.5 s of silence in turn, 4.5 s in
    // all.
    const float level = 0.05f + 0.08f * static_cast<float>(burst % 3);
    for (int i = 0; i < rate * 4 / 10; ++i) w.samples.push_back(level * noise(random));
    w.samples.resize(w.samples.size() + static_cast<std::size_t>(rate * (burst % 2 ? 0.5 : 0.2)),
                     0.0f);
  }
  return w;
}

// ffmpeg's ebur128 filter on the same samples: its integrated loudness, LUFS.
double FfmpegLufs(const WavFile& w, const std::string& name) {
  const fs::path file = fs::temp_directory_path() / ("tessaro-loudness-" + name + ".wav");
  std::string error;
  EXPECT_TRUE(w.Write(file, error)) << error;
  // The null output makes ffmpeg decode and measure without writing a sound file; only the text it
  // prints is wanted.
  const auto r = ProcessRunner::Run({"ffmpeg", "-nostdin", "-hide_banner", "-nostats", "-i",
                                     file.string(), "-af", "ebur128", "-f", "null", "-"});
  // The file goes before anything is checked, so a failed expectation below does not leave it
  // behind.
  fs::remove(file);
  std::smatch m;
  const std::regex integrated(R"(I:\s+(-?[0-9.]+) LUFS)");
  // The regex iterators point into this string, so it must stay alive and unchanged until the loop
  // ends.
  std::string out = r.output;
  double lufs = 0;
  bool found = false;
  // The summary comes last; take its line.
  for (auto it = std::sregex_iterator(out.begin(), out.end(), integrated);
       it != std::sregex_iterator(); ++it) {
    // The filter also prints running values while it measures. Each match overwrites the one
    // before, which leaves the last.
    lufs = std::stod((*it)[1]);
    found = true;
  }
  // A function that returns a value cannot use ASSERT, so with no match the test is marked failed
  // here and the caller still gets 0.
  EXPECT_TRUE(found) << out;
  return lufs;
}

TEST(Loudness, AgreesWithFfmpegsEbuR128Meter) {
  ASSERT_TRUE(ProcessRunner::Exists("ffmpeg")) << "ffmpeg is not installed (scripts/setup)";
  struct Case {
    const char* name;
    WavFile wav;
  };
  const Case cases[] = {
      {"1 kHz at half scale, 44.1 kHz", Tone(2, 0.5, 1000, 44100)},
      {"100 Hz, which the weighting lowers, 22.05 kHz", Tone(2, 0.5, 100, 22050)},
      {"5 kHz, which it lifts, 44.1 kHz", Tone(2, 0.2, 5000, 44100)},
      {"bursts of noise with pauses, 22.05 kHz", Bursts(22050)},
      {"bursts of noise with pauses, 44.1 kHz", Bursts(44100)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter gives each case a temporary file name of its own. The tolerance is 0.2 LU either
    // way.
    EXPECT_NEAR(Loudness::Integrated(c.wav), FfmpegLufs(c.wav, std::to_string(n++)), 0.2);
  }
}

TEST(Loudness, AClickShorterThanABlockIsHeardOverOneBlock) {
  // A tenth of a block carries a tenth of the energy: 10 dB under the whole block.
  const double block = Loudness::Integrated(Tone(0.4, 0.5, 1000, 44100));
  // 0.04 s is 1764 samples against the 17640 of a 0.4 s block, so the rest of the block counts as
  // silence: 10 * log10(17640 / 1764) = 10 dB.
  const double click = Loudness::Integrated(Tone(0.04, 0.5, 1000, 44100));
  EXPECT_NEAR(block - click, 10, 0.2);
  WavFile silence;
  silence.sampleRate = 44100;
  silence.samples.assign(44100, 0.0f);
  // The comparison is exact because silence has to give the constant itself, not a very low number
  // worked out from a logarithm.
  EXPECT_EQ(Loudness::Integrated(silence), Loudness::kSilent);
}

TEST(Loudness, ASoundOnRepeatIsAsLoudAsItsRepeats) {
  // A 12 ms tick in every 100 ms: once, it is one short click in a block; on repeat,
  // four of them fill each block.
  WavFile tick = Tone(0.012, 0.5, 1800, 44100);
  // 4410 samples are 100 ms at 44100 Hz. The padding is part of the clip and sets how often the
  // tick comes round when repeated: four times in 0.4 s, which is 10 * log10(4), about 6 dB more.
  tick.samples.resize(4410, 0.0f);
  EXPECT_NEAR(SoundMaker::HeardLufs(tick, true) - SoundMaker::HeardLufs(tick, false),
              10 * std::log10(4.0), 0.3);
}

// --- the applause ---

// The 5 ms windows' loudness of a clip, dB.
std::vector<double> Envelope(const WavFile& w) {
  std::vector<double> out;
  // Integer division makes the window 220 samples at 44100 Hz. Samples left at the end that do not
  // fill a window are dropped.
  const std::size_t window = static_cast<std::size_t>(w.sampleRate / 200);
  for (std::size_t s = 0; s + window <= w.samples.size(); s += window) {
    double sum = 0;
    for (std::size_t i = s; i < s + window; ++i) sum += w.samples[i] * w.samples[i];
    // The small term keeps the logarithm finite: a window of pure silence comes out at -120 dB.
    out.push_back(10 * std::log10(sum / window + 1e-12));
  }
  return out;
}

TEST(Applause, IsACrowdOfSeparateClapsThatSwellsAndDiesAway) {
  struct Case {
    const char* name;
    int clappers;
    int fewestClaps;  // sharp rises of 6 dB within 5 ms in the loudest second
  };
  const Case cases[] = {{"a few hands", 4, 10}, {"a class", 20, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WavFile w =
        SoundMaker::Applause({.seconds = 3, .clappers = c.clappers, .seed = 3}, 44100);
    // This must stop the test on failure: the loops below index windows up to 399 and count back
    // 20 from the end, which a much shorter clip would not have.
    ASSERT_NEAR(w.Duration(), 3, 0.01);
    const std::vector<double> env = Envelope(w);  // 200 windows a second
    int claps = 0;
    // Each comparison adds 0 or 1, so this counts the windows more than 6 dB above the one before,
    // from about 1 s to 2 s into the clip.
    for (std::size_t i = 200; i < 400; ++i) claps += env[i] - env[i - 1] > 6;
    EXPECT_GE(claps, c.fewestClaps);
    double middle = 0, end = 0;
    // Energies are averaged, not decibels. The middle is 0.5 s to 1.5 s, the end is the last 20
    // windows (0.1 s), and the middle has to be more than 10 dB louder.
    for (std::size_t i = 100; i < 300; ++i) middle += std::pow(10, env[i] / 10);
    for (std::size_t i = env.size() - 20; i < env.size(); ++i) end += std::pow(10, env[i] / 10);
    EXPECT_GT(10 * std::log10(middle / 200) - 10 * std::log10(end / 20 + 1e-12), 10)
        << "the crowd does not die away";
  }
}

TEST(Applause, TheSameSeedGivesTheSameCrowdAndAnotherSeedAnother) {
  const auto a = SoundMaker::Applause({.seconds = 1, .clappers = 8, .seed = 1}, 22050);
  const auto b = SoundMaker::Applause({.seconds = 1, .clappers = 8, .seed = 1}, 22050);
  const auto c = SoundMaker::Applause({.seconds = 1, .clappers = 8, .seed = 2}, 22050);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, c.samples);
}

// --- the rules ---

SoundRules::Clip Letter(const std::string& name, double seconds, const std::string& hash,
                        int words = 1) {
  SoundRules::Clip c;
  c.name = name;
  c.file = "content/bundles/lektor-xx/" + name + ".wav";
  c.seconds = seconds;
  c.hash = hash;
  c.words = words;
  return c;
}

std::string Dump(const ProblemList& p) {
  std::ostringstream out;
  p.Print(out);
  return out.str();
}

TEST(SoundRules, LettersAChildCannotTellApartOrThatAreReadAsSomethingElseAreRefused) {
  // Lengths cluster by word count: 0.40 to 0.48 s for one word, 0.70 to 0.82 s for two, 1.20 to
  // 1.50 s for three. So É at 1.30 s passes while X, one word at 1.08 s, does not.
  const std::vector<SoundRules::Clip> alphabet = {
      Letter("A", 0.42, "a"),    Letter("B", 0.45, "b"),    Letter("C", 0.48, "c"),
      Letter("D", 0.44, "d"),    Letter("E", 0.40, "e"),    Letter("W", 0.80, "w", 2),
      Letter("Y", 0.70, "y", 2), Letter("É", 1.30, "é", 3), Letter("È", 1.20, "è", 3),
      Letter("Ê", 1.50, "ê", 3), Letter("Ë", 0.82, "ë", 2)};
  struct Case {
    const char* name;
    std::function<void(std::vector<SoundRules::Clip>&)> change;
    std::vector<std::string> error;  // fragments of the one error; empty for none
  };
  const Case cases[] = {
      {"names of one, two and three words, each as long as its like", [](auto&) {}, {}},
      {"A said as I",
       [](auto& l) { l[0].hash = "e"; },
       {"lektor-xx/E.wav", "\"E\"", "same recording as the letter \"A\""}},
      {"X read as a numeral",
       [](auto& l) { l.push_back(Letter("X", 1.08, "x")); },
       {"lektor-xx/X.wav", "lasts 1.08 s against"}},
      {"a two-word name read as a sentence",
       [](auto& l) { l.push_back(Letter("Z", 2.00, "z", 2)); },
       {"\"Z\"", "lasts 2.00 s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case changes its own copy, so one case's fault cannot leak into the next.
    std::vector<SoundRules::Clip> letters = alphabet;
    c.change(letters);
    ProblemList p;
    SoundRules::CheckLetters(letters, p);
    if (c.error.empty()) {
      EXPECT_EQ(p.errorCount(), 0) << Dump(p);
    } else {
      // Exactly one error: the odd clip must not get its neighbours refused as well.
      EXPECT_EQ(p.errorCount(), 1) << Dump(p);
      EXPECT_TRUE(p.Mentions(c.error)) << Dump(p);
    }
  }
}

TEST(SoundRules, AWordClipMustBeAsLongAsItsLettersLetOneExpect) {
  // About 0.25 s and 0.08 s a letter, with the scatter real words have.
  std::vector<SoundRules::Clip> words;
  const double scatter[] = {0.03, -0.04, 0.02, 0.05, -0.02, 0.0, -0.05, 0.04, -0.01, 0.01};
  for (int i = 0; i < 10; ++i) {
    SoundRules::Clip w = Letter("word" + std::to_string(i), 0, std::to_string(i));
    // Lengths run from 3 to 8 letters and start again at 3. The first word gets 0.25 + 0.24 + 0.03
    // = 0.52 s.
    w.letters = 3 + i % 6;
    w.seconds = 0.25 + 0.08 * w.letters + scatter[i];
    words.push_back(w);
  }
  const SoundRules::Fit fit = SoundRules::FitWords(words);
  EXPECT_NEAR(fit.b, 0.08, 0.02);
  // Five letters should take 0.25 + 5 * 0.08 = 0.65 s.
  EXPECT_NEAR(fit.At(5), 0.65, 0.05);
  struct Case {
    const char* name;
    int letters;
    double seconds;
    bool refused;
  };
  // By the same line ten letters take about 1.05 s, so 1.3 s passes and 0.45 s does not; three
  // letters take about 0.49 s, far from 1.6 s.
  const Case cases[] = {
      {"a long word said slowly", 10, 1.3, false},
      {"a short word said quickly", 2, 0.3, false},
      {"three letters read out one by one", 3, 1.6, true},
      {"a long word cut short", 10, 0.45, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SoundRules::Clip> all = words;
    SoundRules::Clip odd = Letter("odd", c.seconds, "odd");
    odd.letters = c.letters;
    // The odd clip is checked among the ten regular ones, so it has to stand out even as part of
    // the set.
    all.push_back(odd);
    ProblemList p;
    SoundRules::CheckWords(all, p);
    EXPECT_EQ(p.HasErrors(), c.refused) << Dump(p);
    if (c.refused) {
      EXPECT_TRUE(p.Mentions({"\"odd\"", "letters"})) << Dump(p);
    }
  }
}

SoundRules::Clip Heard(const std::string& name, double lufs) {
  SoundRules::Clip c = Letter(name, 0.5, name);
  c.lufs = lufs;
  // One block at that loudness, so the groups' loudness is the clips'.
  c.blocks = {std::pow(10, (lufs + 0.691) / 10)};
  return c;
}

TEST(SoundRules, TheNarratorIsLouderThanTheEffectsAndTheEffectsThanTheMusic) {
  struct Case {
    const char* name;
    double effect;  // LUFS of the loudest effect
    double music;
    std::vector<std::string> error;
  };
  // The quietest narrator clip is at -19, so effects at -20 and -21 are only 1 and 2 LU under it,
  // while -25 leaves 6.
  const Case cases[] = {
      {"balanced", -25, -29, {}},
      {"an effect as loud as the voice",
       -20,
       -29,
       {"\"click\"", "less than 3 LU below the narrator PL's \"A\""}},
      {"an effect only 2 LU under the quietest word", -21, -29, {"\"click\"", "narrator PL"}},
      {"music over an effect", -25, -24, {"tune \"music\"", "not below the effect"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundRules::Measured m;
    m.narrators["PL"] = {Heard("A", -19), Heard("kot", -18)};
    m.effects = {Heard("click", c.effect), Heard("shutter", -25.5)};
    m.music = {Heard("music", c.music)};
    ProblemList p;
    std::ostringstream report;
    SoundRules::CheckBalance(m, p, &report);
    if (c.error.empty()) {
      EXPECT_FALSE(p.HasErrors()) << Dump(p);
    } else {
      EXPECT_TRUE(p.Mentions(c.error)) << Dump(p);
    }
    // The narrator's figure averages power, not decibels: -19 and -18 give about -18.47, printed
    // as -18.5. The report is expected in the refused cases too.
    EXPECT_NE(report.str().find("loudness PL: narrator -18.5 LUFS over 2 clips (-19.0 to -18.0)"),
              std::string::npos)
        << report.str();
    EXPECT_NE(report.str().find("loudness music: "), std::string::npos) << report.str();
  }
}

}  // namespace
