// The rules the generated sound keeps, on what was measured of it: no two letters of one
// alphabet share a recording, no letter's clip is far longer than its neighbours' (a
// name read as something else: a numeral, a word), every word's clip is as long as its
// letters let one expect, and the loudness is balanced so the narrator is what a child
// hears best: each effect at least kEffectBelowNarrator LU under every narrator, the
// music under every effect.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "problem_list.h"

namespace contentgen {

class SoundRules {
 public:
  struct Clip {
    std::string name;  // clip name ("A", "hot dog", "aplauz-03")
    std::string file;  // for messages, relative to the build tree
    double seconds = 0;
    double lufs = -120;          // what a child hears of it (Loudness)
    std::string hash;            // of the file's bytes
    int letters = 0;             // a word's letters (spaces left out)
    int words = 1;               // the words a letter's name is said in ("a accent grave": 3)
    std::vector<double> blocks;  // its loudness blocks, for a group's loudness
  };

  static constexpr double kEffectBelowNarrator = 3.0;  // LU
  // A letter's clip longer than this many times the middle one of the letters whose
  // names have as many words.
  static constexpr double kLetterLengthFactor = 1.8;
  // A word's clip this many times longer, or shorter, than its letters make one expect.
  static constexpr double kWordLengthFactor = 1.8;

  static void CheckLetters(const std::vector<Clip>& letters, ProblemList& p);
  static void CheckWords(const std::vector<Clip>& words, ProblemList& p);

  struct Measured {
    std::map<std::string, std::vector<Clip>> narrators;  // by language code: every clip
    std::vector<Clip> effects;
    std::vector<Clip> music;
  };
  // Checks the balance and writes what it measured, a line per language and per group.
  static void CheckBalance(const Measured& m, ProblemList& p, std::ostream* report);

  // The expected seconds of a word of `letters` letters: a + b * letters, fitted to the
  // language's words so that a few odd ones do not move it (the median of the slopes
  // between every two words, then the median of what is left).
  struct Fit {
    double a = 0, b = 0;
    double At(int letters) const { return a + b * letters; }
  };
  static Fit FitWords(const std::vector<Clip>& words);
};

}  // namespace contentgen
