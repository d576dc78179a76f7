/*
 * Compares measured clips with one another and files an error in the ProblemList for each one out
 * of line; the measuring itself was done before. Letters are held against the median length of
 * names with as many words, words against a straight line that FitWords draws through the whole
 * language. Medians are used in both so that the faulty clips being looked for hardly shift the
 * yardstick. The balance check works on the extremes of each group, since the quietest clip of one
 * and the loudest of another settle every pair between them.
 */
#include "sound_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "loudness.h"

namespace contentgen {

namespace {

// Takes a copy because it sorts. An even count gives the mean of the middle two, so {1, 2, 4, 9}
// gives 3. Empty input gives 0, which CheckLetters reads as nothing to compare with.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Number(double v, const char* format = "%.2f") {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Pools the blocks of the whole group and integrates once instead of averaging the clips' own
// figures, so a clip with more blocks brings more to the result.
double GroupLufs(const std::vector<SoundRules::Clip>& clips) {
  std::vector<double> blocks;
  for (const auto& c : clips) blocks.insert(blocks.end(), c.blocks.begin(), c.blocks.end());
  return Loudness::Integrated(blocks);
}

// The pointers lead into the caller's vector and last only as long as it stays unchanged. Both are
// null for an empty group and both are set otherwise, so testing one of them is enough.
std::pair<const SoundRules::Clip*, const SoundRules::Clip*> Extremes(
    const std::vector<SoundRules::Clip>& clips) {
  if (clips.empty()) return {nullptr, nullptr};
  auto [lo, hi] = std::minmax_element(clips.begin(), clips.end(),
                                      [](const auto& a, const auto& b) { return a.lufs < b.lufs; });
  return {&*lo, &*hi};
}

}  // namespace

void SoundRules::CheckLetters(const std::vector<Clip>& letters, ProblemList& p) {
  std::map<std::string, const Clip*> byHash;
  for (const Clip& c : letters) {
    // Without this, two clips that have no hash would count as the same recording.
    if (c.hash.empty()) continue;
    // emplace keeps the first clip of a hash, so a third copy is also reported against the first.
    auto [it, fresh] = byHash.emplace(c.hash, &c);
    if (!fresh)
      p.Error(c.file, "clip " + Quote(c.name),
              "is the same recording as the letter " + Quote(it->second->name) +
                  "; a child cannot hear the two letters apart");
  }
  std::map<int, std::vector<double>> byWords;
  for (const Clip& c : letters) byWords[c.words].push_back(c.seconds);
  const double oneWord = byWords.count(1) ? Median(byWords[1]) : 0;
  for (const Clip& c : letters) {
    // Too few names of this many words to have a middle: the one-word middle, per word.
    const auto& same = byWords[c.words];
    // With a one-word middle of 0.5 s, two names of three words are expected to last 1.5 s and are
    // reported above 2.7 s. Without one-word names a small group gets a middle of 0 and is passed
    // over.
    const double middle = same.size() >= 3 ? Median(same) : oneWord * c.words;
    if (middle > 0 && c.seconds > kLetterLengthFactor * middle)
      p.Error(c.file, "clip " + Quote(c.name),
              "lasts " + Number(c.seconds) + " s against " + Number(middle) +
                  " s for the other letters' names; is the name read as something else?");
  }
}

SoundRules::Fit SoundRules::FitWords(const std::vector<Clip>& words) {
  // For (letters, seconds) of (3, 0.5), (5, 0.7) and (4, 2.0) the slopes are 0.1, 1.5 and -1.3, so
  // b is 0.1; the remainders 0.2, 0.2 and 1.6 make a 0.2. The odd 2.0 s clip thus leaves the line
  // alone, which expects 0.6 s of it. Pairs of equal letter count are left out because they would
  // divide by zero.
  std::vector<double> slopes;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t j = i + 1; j < words.size(); ++j)
      if (words[i].letters != words[j].letters)
        slopes.push_back((words[j].seconds - words[i].seconds) /
                         (words[j].letters - words[i].letters));
  Fit f;
  // A longer word is never expected to be shorter. With b at 0, as also when all words have the
  // same letter count, a is simply the median length.
  f.b = std::max(0.0, Median(slopes));
  std::vector<double> rest;
  for (const Clip& w : words) rest.push_back(w.seconds - f.b * w.letters);
  f.a = Median(rest);
  return f;
}

void SoundRules::CheckWords(const std::vector<Clip>& words, ProblemList& p) {
  if (words.size() < 5) return;  // too few to expect anything of
  const Fit fit = FitWords(words);
  for (const Clip& w : words) {
    const double expected = fit.At(w.letters);
    // a can come out negative, so a short word may have no usable expectation.
    if (expected <= 0) continue;
    if (w.seconds > kWordLengthFactor * expected || w.seconds * kWordLengthFactor < expected)
      p.Error(w.file, "clip " + Quote(w.name),
              "lasts " + Number(w.seconds) + " s; a word of " + std::to_string(w.letters) +
                  " letters is said in about " + Number(expected) +
                  " s here. Is it read as something else, or cut short?");
  }
}

void SoundRules::CheckBalance(const Measured& m, ProblemList& p, std::ostream* report) {
  const auto [quietestEffect, loudestEffect] = Extremes(m.effects);
  const auto [quietestTune, loudestTune] = Extremes(m.music);
  for (const auto& [code, clips] : m.narrators) {
    const auto [quiet, loud] = Extremes(clips);
    if (!quiet) continue;
    // Each language is checked on its own, so one effect can be reported once per narrator. With a
    // quietest word at -20 LUFS, any effect above -23 is an error.
    const double narrator = GroupLufs(clips);
    if (report) {
      *report << "loudness " << code << ": narrator " << Number(narrator, "%.1f") << " LUFS over "
              << clips.size() << " clips (" << Number(quiet->lufs, "%.1f") << " to "
              << Number(loud->lufs, "%.1f") << ")";
      if (loudestEffect) {
        const double under = narrator - loudestEffect->lufs;
        *report << ", the loudest effect " << Number(std::fabs(under), "%.1f") << " LU "
                << (under >= 0 ? "below" : "above") << " it";
      }
      *report << "\n";
    }
    // Every clip of the narrator, not only the whole: a child hears one word at a time.
    for (const Clip& effect : m.effects)
      if (effect.lufs > quiet->lufs - kEffectBelowNarrator)
        p.Error(effect.file, "clip " + Quote(effect.name),
                "is at " + Number(effect.lufs, "%.1f") + " LUFS, less than " +
                    Number(kEffectBelowNarrator, "%.0f") + " LU below the narrator " + code +
                    "'s " + Quote(quiet->name) + " (" + Number(quiet->lufs, "%.1f") +
                    " LUFS); the voice a child follows must be the loudest thing heard");
  }
  if (report && loudestEffect)
    *report << "loudness effects: " << Number(GroupLufs(m.effects), "%.1f") << " LUFS over "
            << m.effects.size() << " clips (" << Number(quietestEffect->lufs, "%.1f") << " to "
            << Number(loudestEffect->lufs, "%.1f") << ")\n";
  if (report && loudestTune)
    *report << "loudness music: " << Number(GroupLufs(m.music), "%.1f") << " LUFS over "
            << m.music.size() << " tunes (" << Number(quietestTune->lufs, "%.1f") << " to "
            << Number(loudestTune->lufs, "%.1f") << ")\n";
  // Loudest tune against quietest effect covers every pair, but gives one error however many tunes
  // are too loud. Equal loudness already counts as too loud.
  if (loudestTune && quietestEffect && loudestTune->lufs >= quietestEffect->lufs)
    p.Error(loudestTune->file, "tune " + Quote(loudestTune->name),
            "is at " + Number(loudestTune->lufs, "%.1f") + " LUFS, not below the effect " +
                Quote(quietestEffect->name) + " (" + Number(quietestEffect->lufs, "%.1f") +
                " LUFS); the music plays under everything else");
}

}  // namespace contentgen
