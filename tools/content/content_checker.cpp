/*
 * Checks the game's content twice: CheckData looks for contradictions in the source files, and
 * CheckContent looks at the pictures, sounds and bundles built from them. The checks append to a
 * shared ProblemList and mostly go on, so one run shows many problems at once. The public helpers
 * decide names and texts (which clips a narrator has, which letters need cubes, how a picture is
 * called), and the checks go by them. The voice and resource checks also gather measurements,
 * which must be complete before the balance of loudness is judged.
 */
#include "content_checker.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <stb_image.h>
#include <nlohmann/json.hpp>

#include "audio_level.h"
#include "color.h"
#include "content_hash.h"
#include "glyph_rasterizer.h"
#include "icon_set.h"
#include "letter_art_maker.h"
#include "loudness.h"
#include "sound_maker.h"
#include "sound_rules.h"
#include "utf8.h"
#include "voice_maker.h"
#include "wav_file.h"

namespace contentgen {

namespace fs = std::filesystem;
using Language = ContentData::Language;

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Letter(char32_t c) { return "'" + Utf8::Encode(c) + "'"; }

// Keys into a voice's phrases and, at the same time, clip names. They are matched exactly, so the
// spelling here has to stay the same as in the voice files.
const std::vector<std::string> kPhrases = {"letter", "start_from_the_begining", "do_you_like",
                                           "more_games"};
const std::set<std::string> kPatterns = {"none",  "dots",  "stripes", "checker",
                                         "waves", "grain", "chalk",   "stars"};

// Backslash escapes that the parental gate's second text may hold: \n and \uXXXX.
bool EscapesAreValid(const std::string& text, std::string& bad) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') continue;
    if (i + 1 < text.size() && text[i + 1] == 'n') {
      ++i;
      continue;
    }
    if (i + 5 < text.size() && text[i + 1] == 'u' &&
        std::all_of(text.begin() + static_cast<long>(i) + 2,
                    text.begin() + static_cast<long>(i) + 6,
                    [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
      i += 5;
      continue;
    }
    bad = text.substr(i, std::min<std::size_t>(6, text.size() - i));
    return false;
  }
  return true;
}

// Duplicates are looked for in the list, which keeps repeated entries; presence and emptiness are
// looked up in the map, which holds one text per key.
void CheckTexts(const Language& lang, ProblemList& p) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < lang.texts.size(); ++i) {
    const auto& [key, text] = lang.texts[i];
    if (!seen.insert(key).second)
      p.Warning(lang.file, "texts[" + std::to_string(i) + "] " + Quote(key),
                "the key appears more than once; the last one is what the screens get");
  }
  for (const auto& key : ContentChecker::TextKeys()) {
    auto it = lang.textMap.find(key);
    if (it == lang.textMap.end()) {
      p.Error(lang.file, "texts", "the text key " + Quote(key) + " is missing");
    } else if (it->second.empty()) {
      p.Error(lang.file, "texts " + Quote(key), "the text is empty");
    }
  }
  // An empty text is already an error above, so the two placeholder warnings are given only for a
  // text that has something in it.
  const std::string about = lang.Text("aboutText");
  if (!about.empty() && about.find("{AUTHORS}") == std::string::npos)
    p.Warning(lang.file, "texts \"aboutText\"",
              "has no {AUTHORS}, so the authors line is not shown");
  if (!about.empty() && about.find("{GAME INFO}") == std::string::npos)
    p.Warning(lang.file, "texts \"aboutText\"",
              "has no {GAME INFO}, so the version block is not shown");
  std::string bad;
  if (!EscapesAreValid(lang.Text("ParentalGateTxt2"), bad))
    p.Error(lang.file, "texts \"ParentalGateTxt2\"",
            "the escape " + Quote(bad) + " is neither \\n nor \\u with four hexadecimal digits");
}

// Each entry has the form letter|code, such as "Ą|u+0104". Malformed entries are skipped with
// `continue`; those with one letter before the bar go into `seen`, and the last loop uses it to
// find letters that have no entry.
void CheckNational(const Language& lang, ProblemList& p) {
  std::set<char32_t> seen;
  for (std::size_t i = 0; i < lang.local.size(); ++i) {
    const std::string& e = lang.local[i];
    const std::string entry = "local[" + std::to_string(i) + "] " + Quote(e);
    const auto bar = e.find('|');
    // Exactly one bar, with something on both sides: "|u+0104", "Ą|" and "Ą|u|x" all fail. bar + 1
    // >= size is the case of a bar at the very end.
    if (bar == std::string::npos || bar == 0 || bar + 1 >= e.size() ||
        e.find('|', bar + 1) != std::string::npos) {
      p.Error(lang.file, entry,
              "Blad w znakach narodowych: the entry does not split into a letter, '|' and its code "
              "(X|Y)");
      continue;
    }
    const std::u32string x = Utf8::Decode(e.substr(0, bar));
    // Counted after decoding, because one letter may be several bytes: "Ą" is two bytes and one
    // code point.
    if (x.size() != 1) {
      p.Error(lang.file, entry, "the part before '|' must be one letter");
      continue;
    }
    if (!seen.insert(x[0]).second) p.Error(lang.file, entry, Letter(x[0]) + " is listed twice");
    if (lang.alphabet && !lang.alphabet->Has(x[0]))
      p.Error(lang.file, entry, Letter(x[0]) + " is not a letter of the language's alphabet");
    // The code is the letter's code point, "u+0104"; the game drops the '+' and puts a
    // backslash in front, which makes it a \u escape of the letter itself.
    std::string code = e.substr(bar + 1);
    // Worked through for Ą (U+0104): "u+0104" loses its plus and becomes "u0104", the same as
    // `expected`. Case does not matter, so "U+017b" and "u+017B" are equal. The message prints
    // expected + 1, which is "0104" without the u.
    code.erase(std::remove(code.begin(), code.end(), '+'), code.end());
    char expected[16];
    std::snprintf(expected, sizeof expected, "u%04x", static_cast<unsigned>(x[0]));
    std::string lower = code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower != expected)
      p.Error(lang.file, entry,
              "the code must be " + Letter(x[0]) + "'s code point, u+" + std::string(expected + 1));
  }
  if (!lang.alphabet) return;
  for (const std::u32string* letters : {&lang.alphabet->capitals(), &lang.alphabet->smalls()}) {
    for (char32_t c : *letters) {
      // ASCII letters need no entry. A letter whose entry has a wrong code is in `seen` all the
      // same, so it is reported once for the code and not again as absent.
      if (c >= 0x80 && !seen.count(c))
        p.Error(lang.file, "local",
                Letter(c) +
                    " has no national-character entry; without one its cube texture is "
                    "looked up in the wrong case");
    }
  }
}

// Groups and stages are paired by position, and so are the words of a group and the slots of its
// stage. Each word is then checked in the form the stage shows it, after its case has been
// changed, for letters outside the alphabet and for length.
void CheckGroups(const ContentData& data, const Language& lang, ProblemList& p) {
  if (lang.groups.size() != data.stages.size())
    p.Error(lang.file, "grupyWyrazow",
            "has " + std::to_string(lang.groups.size()) + " word groups for " +
                std::to_string(data.stages.size()) +
                " stages; there must be one per stage, in stage order");
  const std::size_t n = std::min(lang.groups.size(), data.stages.size());
  for (std::size_t g = 0; g < n; ++g) {
    const auto& group = lang.groups[g];
    const auto& stage = data.stages[g];
    const std::string ge = "grupyWyrazow[" + std::to_string(g) + "]";
    if (group.groupNr != static_cast<int>(g) + 1)
      p.Warning(lang.file, ge + ".groupNr",
                "is " + std::to_string(group.groupNr) + " at position " + std::to_string(g + 1) +
                    "; the game goes by position, not by this number");
    // Too few words leave slots without a word and are an error; surplus words are only a warning.
    if (group.words.size() < stage.words.size())
      p.Error(lang.file, ge + ".words",
              "stage " + std::to_string(stage.etap) + " has " + std::to_string(stage.words.size()) +
                  " word slots but the group has only " + std::to_string(group.words.size()) +
                  " words");
    if (group.words.size() > stage.words.size())
      p.Warning(lang.file, ge + ".words",
                "has " + std::to_string(group.words.size() - stage.words.size()) +
                    " more words than stage " + std::to_string(stage.etap) +
                    " has slots; they are not shown");
    for (std::size_t w = 0; w < group.words.size(); ++w) {
      const auto& e = group.words[w];
      const std::string we = ge + ".words[" + std::to_string(w) + "] " + Quote(e.raw);
      if (e.raw.empty()) {
        p.Error(lang.file, we, "pusty wyraz! (the word entry is empty)");
        continue;
      }
      if (!e.valid) {
        // The order of the questions matters: a missing bar is asked first, and "more than one" is
        // what remains when both halves have text.
        std::string why = e.raw.find('|') == std::string::npos
                              ? "there is no '|' between key and word"
                          : e.key.empty()  ? "the key before '|' is empty"
                          : e.word.empty() ? "the word after '|' is empty"
                                           : "there is more than one '|'";
        p.Error(lang.file, we, "blad w wyrazie! (" + why + ")");
        continue;
      }
      if (w < stage.words.size() && e.key != stage.words[w])
        p.Error(lang.file, we,
                "the key " + Quote(e.key) + " is not stage " + std::to_string(stage.etap) +
                    "'s word " + Quote(stage.words[w]) +
                    " for this slot; every language's groups must "
                    "line up with the stages");
      bool valid = true;
      // Invalid bytes end the checks of this word; letters decoded from them would only give
      // misleading reports.
      std::u32string word = Utf8::Decode(e.word, &valid);
      if (!valid) {
        p.Error(lang.file, we, "the word is not valid UTF-8");
        continue;
      }
      // front() and back() need a non-empty word, so e.valid must go on meaning that both halves
      // have text.
      if (word.front() == U' ' || word.back() == U' ' || word.find(U"  ") != std::u32string::npos)
        p.Error(lang.file, we, "a space may only stand alone between two words");
      if (!lang.alphabet) continue;
      word = stage.czyDuze ? lang.alphabet->ToUpper(word)
                           : ContentChecker::SmallLetterWord(lang, word);
      int letters = 0;
      std::set<char32_t> reported;
      for (std::size_t i = 0; i < word.size(); ++i) {
        const char32_t c = word[i];
        if (c == U' ') continue;
        // Spaces are not counted, so "hot dog" has 6 letters against maxLetters, not 7.
        ++letters;
        // A noun's capital, kept on a stage of small letters, is a letter of the capitals.
        const bool kept =
            !stage.czyDuze && (i == 0 || word[i - 1] == U' ') && lang.alphabet->HasCapital(c);
        const bool in =
            stage.czyDuze ? lang.alphabet->HasCapital(c) : kept || lang.alphabet->HasSmall(c);
        if (!in && reported.insert(c).second)
          p.Error(lang.file, we,
                  Letter(c) + " (" + Utf8::Describe(c) +
                      ") is not a letter of the language's alphabet (" +
                      (stage.czyDuze ? "capital_letters" : "small_letters") + ")");
      }
      if (letters > stage.maxLetters)
        p.Error(lang.file, we,
                "has " + std::to_string(letters) + " letters; stage " + std::to_string(stage.etap) +
                    " allows at most " + std::to_string(stage.maxLetters));
    }
  }
}

void CheckButtons(const Language& lang, ProblemList& p) {
  for (std::size_t i = 0; i < lang.buttons.size(); ++i) {
    const auto& b = lang.buttons[i];
    const std::string e = "buttons[" + std::to_string(i) + "] " + Quote(b.text);
    if (b.text.empty() || b.text[0] != '/')
      p.Error(lang.file, e, "\"text\" must be a scene path (\"/Canvas/GUIs/...\")");
    if (b.localizedText.empty()) p.Error(lang.file, e, "\"localizedText\" is empty");
    if (b.fontSize <= 0) p.Error(lang.file, e, "\"fontSize\" must be above 0");
  }
}

// Letters are compared both ways: a capital without a name is an error, because VoiceClips would
// leave its clip out, while a name for something that is no capital only earns a warning. The
// overrides in `say` are treated alike: an unknown key is a warning, an empty text an error.
void CheckVoice(const ContentData& data, const Language& lang, const ContentData::Voice* voice,
                ProblemList& p) {
  const std::string file = std::string(ContentData::kVoicesDir) + "/" + lang.code + ".json";
  if (!voice) return;  // reported when the file was read
  if (voice->espeakVoice.empty()) p.Error(file, "espeakVoice", "names no espeak-ng voice");
  if (lang.alphabet) {
    for (char32_t c : lang.alphabet->capitals()) {
      auto it = voice->letters.find(Utf8::Encode(c));
      if (it == voice->letters.end() || it->second.empty())
        p.Error(file, "letters", Letter(c) + " has no name for the narrator to say");
    }
    for (const auto& [letter, name] : voice->letters) {
      const std::u32string l = Utf8::Decode(letter);
      if (l.size() != 1 || !lang.alphabet->HasCapital(l[0]))
        p.Warning(file, "letters " + Quote(letter), "is not a capital letter of the language");
    }
  }
  for (const auto& phrase : kPhrases) {
    auto it = voice->phrases.find(phrase);
    if (it == voice->phrases.end() || it->second.empty())
      p.Error(file, "phrases", "the narrator's phrase " + Quote(phrase) + " is missing");
  }
  // An empty override is an error because VoiceClips prefers it to the word itself and then leaves
  // the clip out.
  for (const auto& [key, text] : voice->say) {
    bool used = false;
    for (const auto& s : data.stages)
      used = used || std::count(s.words.begin(), s.words.end(), key);
    if (!used) p.Warning(file, "say " + Quote(key), "is no word key of any stage");
    if (text.empty()) p.Error(file, "say " + Quote(key), "says nothing");
  }
}

// Goes through the stages once and counts styles and keys over all of them, since both have to be
// unique in the whole game, not just within a stage.
void CheckStages(const ContentData& data, ProblemList& p) {
  const std::string file = ContentData::kStagesFile;
  if (data.stages.empty()) p.Error(file, "stages", "there are no stages");
  std::map<std::string, int> styleUse, keyUse;
  for (std::size_t i = 0; i < data.stages.size(); ++i) {
    const auto& s = data.stages[i];
    const std::string e = "stages[" + std::to_string(i) + "]";
    // The scene checks take stages[number - 1] and groups are paired by position, so a number out
    // of step would point at another stage's words.
    if (s.etap != static_cast<int>(i) + 1)
      p.Error(file, e + ".etap",
              "is " + std::to_string(s.etap) + "; stage numbers count from 1 in order");
    for (char c : s.maska)
      if (c != 'O' && c != '-') {
        p.Warning(file, e + ".maska " + Quote(s.maska),
                  "only 'O' (pre-placed) and '-' (not) mean anything here");
        break;
      }
    if (s.losowychKostek < 0) p.Error(file, e + ".losowychKostek", "cannot be negative");
    if (s.maxLetters < 1) p.Error(file, e + ".maxLetters", "must be at least 1");
    if (!data.FindStyle(s.letterStyle))
      p.Error(file, e + ".letterStyle " + Quote(s.letterStyle),
              "is not a style of " + std::string(ContentData::kStylesFile));
    // Reported at the second use only: a style shared by four stages gives one error, not three.
    if (++styleUse[s.letterStyle] == 2)
      p.Error(file, e + ".letterStyle " + Quote(s.letterStyle),
              "is used by another stage; each stage has its own cube look");
    if (s.words.empty()) p.Error(file, e + ".words", "the stage has no words");
    if (!s.words.empty() && s.words.size() < 6)
      p.Warning(file, e + ".words",
                "a stage of fewer than 6 words is over before a child gets going");
    for (std::size_t w = 0; w < s.words.size(); ++w) {
      const std::string& key = s.words[w];
      const std::string we = e + ".words[" + std::to_string(w) + "] " + Quote(key);
      if (key.empty()) {
        p.Error(file, we, "the word key is empty");
        continue;
      }
      // The empty key has been handled above, so front() and back() have a character. '|' is
      // excluded because it separates key and word in the language files.
      if (key.find('|') != std::string::npos || key.front() == ' ' || key.back() == ' ')
        p.Error(file, we, "a key has no '|' and no space at either end");
      if (++keyUse[key] == 2) p.Error(file, we, "the key is used by another slot too");
      if (!data.FindPicture(key))
        p.Error(file, we, "the key has no picture in " + std::string(ContentData::kPicturesFile));
    }
  }
}

// An unreadable icon set is reported once and only the icon lookups are left out; unused keys and
// clashing file names are still checked.
void CheckPictures(const ContentData& data, ProblemList& p) {
  const std::string file = ContentData::kPicturesFile;
  std::string error;
  auto icons = IconSet::Load(data.iconSet, error);
  if (!icons) p.Error(file, "iconSet", error);
  std::set<std::string> names;
  for (const auto& pic : data.pictures) {
    const std::string e = "pictures." + Quote(pic.key);
    if (icons && !icons->Has(pic.icon))
      p.Error(file, e,
              "the icon " + Quote(pic.icon) + " is not in the icon set, so the key has no picture");
    bool used = false;
    for (const auto& s : data.stages)
      used = used || std::count(s.words.begin(), s.words.end(), pic.key);
    if (!used) p.Warning(file, e, "no stage uses this key");
    // Different keys can end in one file name: "hot dog" and "hot-dog" both give "hot-dog", so the
    // two words would share one picture.
    if (!names.insert(ContentChecker::PictureName(pic.key)).second)
      p.Error(
          file, e,
          "another key gives the same picture name " + Quote(ContentChecker::PictureName(pic.key)));
  }
}

void CheckStyles(const ContentData& data, ProblemList& p) {
  const std::string file = ContentData::kStylesFile;
  // Letters of all languages together, since a style is not tied to one language; its font must
  // draw every one of them and the digits.
  const std::u32string letters =
      ContentChecker::AllCapitals(data) + ContentChecker::AllSmalls(data) + U"0123456789";
  std::map<std::string, bool> fontChecked;
  for (std::size_t i = 0; i < data.styles.size(); ++i) {
    const auto& s = data.styles[i];
    const std::string e = "styles[" + std::to_string(i) + "] " + Quote(s.name);
    for (const auto& [what, colour] :
         std::vector<std::pair<std::string, std::string>>{{"face", s.faceTop},
                                                          {"face", s.faceBottom},
                                                          {"frame", s.frame},
                                                          {"letter", s.letter},
                                                          {"outline", s.outline},
                                                          {"patternColor", s.patternColor}})
      if (!Color::Parse(colour))
        p.Error(file, e + "." + what, Quote(colour) + " is not a colour (#rrggbb)");
    if (!kPatterns.count(s.pattern))
      p.Error(file, e + ".pattern", Quote(s.pattern) + " is not a pattern");
    // An underscore separates the style from the rest of a texture name such as "<style>_0", and
    // the name also becomes part of file names, hence no slash.
    if (s.name.empty() || s.name.find_first_of("/\\ _") != std::string::npos)
      p.Error(file, e + ".name",
              "a style name is one plain word without '_' (it starts texture names)");
    // Styles may share a font. It is marked before loading, so a broken file is reported for the
    // first style that names it and not again.
    if (fontChecked.count(s.font)) continue;
    fontChecked[s.font] = true;
    std::string error;
    auto font = GlyphRasterizer::Load(data.fontDir / s.font, error);
    if (!font) {
      p.Error(file, e + ".font", error);
      continue;
    }
    for (char32_t c : letters)
      if (!font->HasGlyph(c))
        p.Error(file, e + ".font " + Quote(s.font), "has no glyph for " + Letter(c));
  }
}

void CheckSounds(const ContentData& data, ProblemList& p) {
  const std::string file = ContentData::kSoundsFile;
  // Clips and tunes share one set of names, because both become files under the same resources
  // folder, where equal names would collide.
  std::set<std::string> names;
  for (const auto& c : data.clips) {
    if (!names.insert(c.name).second) p.Error(file, "clips " + Quote(c.name), "is made twice");
    if (c.sox.empty() && !c.applause) p.Error(file, "clips " + Quote(c.name), "has no sox effects");
    // Written as !(seconds > 0.2) so that NaN, for which this comparison is false, is rejected
    // too; seconds <= 0.2 would let it through. The tempo below is tested in the same form.
    if (c.applause && (!(c.applause->seconds > 0.2) || c.applause->clappers < 1))
      p.Error(file, "clips " + Quote(c.name) + ".applause",
              "a crowd needs at least one clapper and more than 0.2 s");
  }
  for (const auto& t : data.tunes) {
    const std::string e = "tunes " + Quote(t.name);
    if (!names.insert(t.name).second) p.Error(file, e, "is made twice");
    if (!(t.bpm > 0)) p.Error(file, e + ".bpm", "must be above 0");
    // -1 stands for "no voice parsed yet". The first voice that parses sets the length and the
    // later ones are held to it, within 1e-9 because the lengths are floating-point numbers and
    // may differ by rounding.
    double beats = -1;
    for (std::size_t v = 0; v < t.voices.size(); ++v) {
      std::string error;
      auto notes = SoundMaker::ParseNotes(t.voices[v].notes, error);
      if (!notes) {
        p.Error(file, e + ".voices[" + std::to_string(v) + "].notes", error);
        continue;
      }
      const double b = SoundMaker::Beats(*notes);
      if (beats >= 0 && std::fabs(b - beats) > 1e-9)
        p.Error(
            file, e + ".voices[" + std::to_string(v) + "]",
            "lasts " + std::to_string(b) + " beats and the first voice " + std::to_string(beats));
      if (beats < 0) beats = b;
    }
    // Beats turn into seconds by 60 / bpm: 48 beats at 120 bpm last 24 s, which is too short. The
    // bpm test comes before the division.
    if (t.name == ContentChecker::kBackgroundMusic && t.bpm > 0 &&
        beats * 60.0 / t.bpm < ContentChecker::kMinBackgroundMusicSeconds)
      p.Error(file, e,
              "lasts " + std::to_string(beats * 60.0 / t.bpm) +
                  " s; the background music loops "
                  "and must last at least 30 s");
  }
  for (const auto& clip : ContentChecker::GameClips())
    if (!names.count(clip))
      p.Error(file, "", "the game plays " + Quote(clip) + " but nothing makes it");
  for (const auto& lang : data.languages)
    if (!names.count("audio/zintaro-" + lang.code))
      p.Error(file, "tunes",
              "the title jingle " + Quote("audio/zintaro-" + lang.code) + " is missing");
}

void CheckTitles(const ContentData& data, ProblemList& p) {
  const std::string file = ContentData::kTitlesFile;
  if (data.title.empty()) p.Error(file, "title", "is empty");
  for (const auto& lang : data.languages)
    if (!data.titleTexts.count(lang.code))
      p.Error(file, "languages", lang.code + " has no subtitle");
  // Asked for even when PL or EN is no language of the data, because the built content must have
  // an advert still for these two codes.
  for (const char* code : {"PL", "EN"})
    if (!data.titleTexts.count(code))
      p.Error(file, "languages", std::string("the advert still of ") + code + " needs its texts");
}

// The nodes of the game scene by path, its {"include": ...} parts spliced in as the game
// loads them; each with the scene file it is written in (relative to the root).
class SceneNodes {
 public:
  // `node` points into a document held by the SceneNodes object, so an Entry must not be used
  // after that object is gone.
  struct Entry {
    const nlohmann::json* node;
    std::string file;
  };

  // Empty when there is no game scene; a part that cannot be read is a problem.
  SceneNodes(const fs::path& root, ProblemList& p) : root_(root), p_(p) {
    const fs::path scene = root / "data/scenes/game.json";
    if (fs::exists(scene)) ReadFile(scene, "");
  }

  // Null for an unknown path, an empty one included, as every stored path starts with '/'. Callers
  // can therefore pass the result of PathField without testing it first.
  const Entry* Find(const std::string& path) const {
    auto it = nodes_.find(path);
    return it == nodes_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Entry>& all() const { return nodes_; }

  // The first component of the type wins; null when the node has no component list or none of that
  // type. The pointer is into `node` itself, so it lasts only as long as the node does.
  static const nlohmann::json* ComponentOf(const nlohmann::json& node, const std::string& type) {
    if (!node.contains("components") || !node["components"].is_array()) return nullptr;
    for (const auto& c : node["components"])
      if (c.is_object() && c.value("type", std::string()) == type) return &c;
    return nullptr;
  }

 private:
  // ReadFile and Walk call each other: a file is parsed and its nodes walked, and an include met
  // on the way reads the next file. A file that fails is reported and gives no nodes, while the
  // rest of the scene is still read.
  void ReadFile(const fs::path& file, const std::string& parent) {
    const std::string rel = fs::relative(file, root_).generic_string();
    std::ifstream in(file);
    if (!in) {
      p_.Error(rel, "", "is included by the game scene but cannot be read");
      return;
    }
    try {
      // Stored first and walked afterwards, since the map keeps pointers to the nodes. The
      // reference taken below stays valid while nested includes add more documents, because
      // push_back on a deque does not move its elements; a vector would break it.
      docs_.push_back(nlohmann::json::parse(in));
    } catch (const nlohmann::json::exception& e) {
      p_.Error(rel, "", std::string("is not valid JSON: ") + e.what());
      return;
    }
    const nlohmann::json& doc = docs_.back();
    if (doc.is_object() && doc.contains("nodes")) Walk(doc["nodes"], parent, file, rel);
  }

  void Walk(const nlohmann::json& list, const std::string& parent, const fs::path& file,
            const std::string& rel) {
    if (!list.is_array()) return;
    for (const auto& n : list) {
      if (!n.is_object()) continue;
      if (n.contains("include") && n["include"].is_string()) {
        // The path is relative to the including file, and the included nodes take the place of the
        // include under the same parent, adding no level to the path.
        ReadFile(file.parent_path() / n["include"].get<std::string>(), parent);
        continue;
      }
      // A child "GUIs" under "/Canvas" becomes "/Canvas/GUIs"; a node without a name counts as
      // "Node". If two siblings share a name, the later one holds the map entry.
      const std::string path = parent + "/" + n.value("name", std::string("Node"));
      nodes_[path] = {&n, rel};
      if (n.contains("children")) Walk(n["children"], path, file, rel);
    }
  }

  fs::path root_;
  ProblemList& p_;
  std::deque<nlohmann::json> docs_;  // stable addresses for the node pointers
  std::map<std::string, Entry> nodes_;
};

// A reference to a node is written either as a string or as an object with a "node" field.
// Anything else gives "", which SceneNodes::Find answers with null.
std::string PathField(const nlohmann::json& fields, const char* name) {
  if (!fields.contains(name)) return {};
  if (fields[name].is_string()) return fields[name].get<std::string>();
  if (fields[name].is_object()) return fields[name].value("node", "");
  return {};
}

// Word slots of the stages' panels in the game scene, when there is one.
void CheckSceneSlots(const ContentData& data, const SceneNodes& scene, ProblemList& p) {
  // Follows the reference from a stage component to its panel and counts the panel's word slots. A
  // link that leads nowhere is passed over, so a scene without such parts gives no errors.
  for (const auto& [path, entry] : scene.all()) {
    const nlohmann::json* etap = SceneNodes::ComponentOf(*entry.node, "Etap");
    if (!etap || !etap->contains("fields")) continue;
    const auto& f = (*etap)["fields"];
    const int number = f.value("etap", 0);
    const SceneNodes::Entry* panelNode = scene.Find(PathField(f, "panelEtap"));
    if (!panelNode) continue;
    const nlohmann::json* panel = SceneNodes::ComponentOf(*panelNode->node, "PanelEtap");
    if (!panel || !panel->contains("fields") || !(*panel)["fields"].contains("words")) continue;
    const std::size_t slots = (*panel)["fields"]["words"].size();
    // The number is tested before it is used as the index number - 1. Fewer slots than words pass;
    // only a slot without a word is an error.
    if (number < 1 || number > static_cast<int>(data.stages.size())) continue;
    const auto& stage = data.stages[number - 1];
    if (slots > stage.words.size())
      p.Error(ContentData::kStagesFile, "stages[" + std::to_string(number - 1) + "].words",
              "stage " + std::to_string(number) + "'s panel in data/scenes/game.json has " +
                  std::to_string(slots) + " word slots but the stage has " +
                  std::to_string(stage.words.size()) + " words");
  }
}

// The stages' menu cubes: a letter cube takes its stage's menu cube's mesh and face and
// derives its letter's texture from the face's name, so the cube must be the board's cube
// mesh and wear its stage's "<style>_0" (and, if any, the normal map "<style>_n_0").
void CheckSceneMenuCubes(const ContentData& data, const SceneNodes& scene, ProblemList& p) {
  // Goes from the stage component to the menu cube named in kostkaMenu, then to that cube's mesh
  // and first material. Errors are filed under the scene file in which the cube is written, which
  // may be an included part.
  for (const auto& [path, entry] : scene.all()) {
    const nlohmann::json* etap = SceneNodes::ComponentOf(*entry.node, "Etap");
    if (!etap || !etap->contains("fields")) continue;
    const auto& f = (*etap)["fields"];
    const int number = f.value("etap", 0);
    if (number < 1 || number > static_cast<int>(data.stages.size())) continue;
    const std::string& style = data.stages[number - 1].letterStyle;
    const std::string cubePath = PathField(f, "kostkaMenu");
    const SceneNodes::Entry* cube = scene.Find(cubePath);
    if (!cube) continue;
    const std::string where = "node " + Quote(cubePath);
    const nlohmann::json* filter = SceneNodes::ComponentOf(*cube->node, "MeshFilter");
    const std::string mesh =
        filter && filter->contains("fields") ? (*filter)["fields"].value("mesh", "") : "";
    if (mesh != "Kostka")
      p.Error(cube->file, where,
              "has mesh " + Quote(mesh) +
                  "; a stage's menu cube must use \"Kostka\" (its letter cubes copy it)");
    const nlohmann::json* renderer = SceneNodes::ComponentOf(*cube->node, "MeshRenderer");
    // Starts as an empty object, so a missing renderer or material shows as an empty _MainTex
    // instead of stopping the check.
    nlohmann::json textures = nlohmann::json::object();
    if (renderer && renderer->contains("fields")) {
      const auto& mats = (*renderer)["fields"].value("materials", nlohmann::json::array());
      if (mats.is_array() && !mats.empty() && mats[0].is_object())
        textures = mats[0].value("textures", nlohmann::json::object());
    }
    const std::string face = LetterArtMaker::TextureName(style, LetterArtMaker::kMenuFace);
    const std::string mainTex = textures.value("_MainTex", "");
    if (mainTex != face)
      p.Error(cube->file, where,
              "material 0 has _MainTex " + Quote(mainTex) + "; stage " + std::to_string(number) +
                  " (style " + Quote(style) + ") needs " + Quote(face));
    const std::string normal = LetterArtMaker::NormalMapName(style, LetterArtMaker::kMenuFace);
    if (textures.contains("_BumpMap") && textures.value("_BumpMap", "") != normal)
      p.Error(cube->file, where,
              "material 0 has _BumpMap " + Quote(textures.value("_BumpMap", "")) + "; stage " +
                  std::to_string(number) + " needs " + Quote(normal));
  }
}

// --- the generated files ---

bool IsPng(const fs::path& file, int& w, int& h, int& comps) {
  // Reads just the header, not the pixels, so it is quick, and it accepts any format stb_image
  // knows. Callers must not use w, h and comps after false.
  return stbi_info(file.c_str(), &w, &h, &comps) != 0;
}

void CheckClip(const fs::path& content, const fs::path& file, const std::string& what, bool voice,
               ProblemList& p, double minSeconds = 0.05) {
  const std::string rel = fs::relative(file, content.parent_path()).generic_string();
  if (!fs::exists(file)) {
    p.Error(rel, what, "is missing");
    return;
  }
  std::string error;
  auto wav = WavFile::Read(file, error);
  if (!wav) {
    p.Error(rel, what, error);
    return;
  }
  const auto l = AudioLevel::Measure(*wav);
  if (l.duration < minSeconds)
    p.Error(rel, what,
            "lasts " + std::to_string(l.duration) + " s, less than " + std::to_string(minSeconds) +
                " s");
  if (l.peakDb < AudioLevel::kSilentPeakDb)
    p.Error(rel, what, "is silent (peak " + std::to_string(l.peakDb) + " dBFS)");
  if (l.fullScaleRuns > 0 || l.peakDb > -0.1)
    p.Error(rel, what, "is clipped (it reaches full scale)");
  if (voice) {
    // A clip held back by its peak may be quieter than the target, never louder.
    const double tolerance = 1.0, lufs = Loudness::Integrated(*wav);
    // Loudness and peak cannot both be met by a clip with sharp peaks, so one within 0.2 dB of the
    // ceiling may be too quiet. With the tolerance of 1, a clip 1.5 LU under the target fails
    // unless its peak is that high, and one 1.5 LU over fails in any case.
    const bool peakLimited = l.peakDb >= VoiceMaker::kCeilingDb - 0.2;
    if (lufs > VoiceMaker::kNarratorLufs + tolerance ||
        (!peakLimited && lufs < VoiceMaker::kNarratorLufs - tolerance))
      p.Error(rel, what,
              "is at " + std::to_string(lufs) + " LUFS; the narrators speak at " +
                  std::to_string(VoiceMaker::kNarratorLufs) + " LUFS");
  }
}

void CheckPicturesBuilt(const ContentData& data, const fs::path& content, ProblemList& p) {
  for (const auto& stage : data.stages) {
    for (const auto& key : stage.words) {
      const fs::path file =
          content / "bundles/obrazki" / (ContentChecker::PictureName(key) + ".png");
      const std::string rel = fs::relative(file, content.parent_path()).generic_string();
      int w = 0, h = 0, comps = 0;
      if (!fs::exists(file)) {
        p.Error(rel, "key " + Quote(key), "the key has no picture");
        continue;
      }
      if (!IsPng(file, w, h, comps)) {
        p.Error(rel, "key " + Quote(key), "is not a readable picture");
        continue;
      }
      if (w != data.pictureSize || h != data.pictureSize)
        p.Error(rel, "key " + Quote(key),
                "is " + std::to_string(w) + "x" + std::to_string(h) + ", not " +
                    std::to_string(data.pictureSize) + " square");
      int n = 0;
      // Asking for 4 channels makes every pixel RGBA, whatever the file holds, so alpha is at
      // offset 3. A file without alpha gets 255 and fails the corner test.
      unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 4);
      if (px) {
        const int corner = px[3];
        int opaque = 0;
        for (int i = 0; i < w * h; ++i) opaque += px[i * 4 + 3] > 128;
        stbi_image_free(px);
        if (corner != 0) p.Error(rel, "key " + Quote(key), "the background is not transparent");
        // A twentieth of the area: in a picture of 200 x 200 at least 2000 pixels must be more
        // than half opaque.
        if (opaque < w * h / 20) p.Error(rel, "key " + Quote(key), "the picture is almost empty");
      }
    }
  }
}

// A stage needs cubes in the case it shows, capitals or small letters, plus the noun capitals kept
// on small-letter stages; the atlas must have tiles of both cases for each style.
void CheckLetterArt(const ContentData& data, const fs::path& content, ProblemList& p) {
  const std::u32string caps = ContentChecker::AllCapitals(data),
                       smalls = ContentChecker::AllSmalls(data);
  for (const auto& stage : data.stages) {
    if (!data.FindStyle(stage.letterStyle)) continue;
    const std::string& style = stage.letterStyle;
    const std::u32string& faces = stage.czyDuze ? caps : smalls;
    std::vector<char32_t> missing;
    // Both the face and its normal map must exist. TextureLetter turns A to Z into small letters,
    // so the letter alone no longer tells a noun's capital from the small one; `capital` is passed
    // along for that.
    const auto look = [&](char32_t c, bool capital) {
      const char32_t name = ContentChecker::TextureLetter(data, c);
      for (const std::string& n : {LetterArtMaker::TextureName(style, name, capital),
                                   LetterArtMaker::NormalMapName(style, name, capital)})
        if (!fs::exists(content / "bundles/textures" / (n + ".png"))) missing.push_back(c);
    };
    for (char32_t c : faces) look(c, false);
    for (char32_t c : ContentChecker::SmallStageCapitals(data, stage)) look(c, true);
    if (!missing.empty()) {
      std::string list;
      for (char32_t c : missing) list += Utf8::Encode(c);
      p.Error("content/bundles/textures", "style " + Quote(style),
              "cube textures are missing for " + list);
    }
    for (char32_t face : {LetterArtMaker::kMenuFace})
      if (!fs::exists(content / "bundles/textures" /
                      (LetterArtMaker::TextureName(style, face) + ".png")))
        p.Error("content/bundles/textures", "style " + Quote(style),
                "the stage-menu face is missing");
    // The scene's menu cube names the face in the built-in resources.
    for (const std::string& n : {LetterArtMaker::TextureName(style, LetterArtMaker::kMenuFace),
                                 LetterArtMaker::NormalMapName(style, LetterArtMaker::kMenuFace)}) {
      int w, h, comps;
      if (!IsPng(content / "resources" / (n + ".png"), w, h, comps))
        p.Error("content/resources", "style " + Quote(style),
                "the stage-menu face " + Quote(n) + " is missing");
    }
    const fs::path atlasJson = content / "bundles/sprites" / (style + ".atlas.json");
    std::ifstream in(atlasJson);
    // The atlas is two files, the tile list and the picture; without either one there is no point
    // in looking up tiles.
    if (!in || !fs::exists(content / "bundles/sprites" / (style + ".png"))) {
      p.Error("content/bundles/sprites", "style " + Quote(style), "the letter atlas is missing");
      continue;
    }
    std::set<std::string> names;
    try {
      const auto j = nlohmann::json::parse(in);
      for (const auto& s : j.at("sprites")) names.insert(s.at("name").get<std::string>());
    } catch (const nlohmann::json::exception& e) {
      p.Error("content/bundles/sprites/" + style + ".atlas.json", "", e.what());
      continue;
    }
    std::string list;
    for (char32_t c : caps + smalls)
      if (!names.count(LetterArtMaker::TileName(style, c))) list += Utf8::Encode(c);
    if (!list.empty())
      p.Error("content/bundles/sprites/" + style + ".atlas.json", "", "no tiles for " + list);
  }
}

// What the sound rules need to know of a built clip; nothing when it cannot be read (the
// clip check reports that).
std::optional<SoundRules::Clip> Measure(const fs::path& content, const fs::path& file,
                                        const std::string& name, bool loop = false) {
  std::string error;
  auto wav = WavFile::Read(file, error);
  if (!wav) return std::nullopt;
  SoundRules::Clip c;
  c.name = name;
  c.file = fs::relative(file, content.parent_path()).generic_string();
  c.seconds = wav->Duration();
  c.hash = ContentHash::OfFile(file);
  // A looping clip goes through HeardLufs and keeps no blocks; for any other the blocks are stored
  // and the integrated loudness is computed from them, so they are worked out only once.
  if (loop) {
    c.lufs = SoundMaker::HeardLufs(*wav, true);
  } else {
    c.blocks = Loudness::Blocks(*wav);
    c.lufs = Loudness::Integrated(c.blocks);
  }
  return c;
}

// Every clip is checked by itself and then measured. Letters and words are gathered apart, because
// each kind is held to its own rules, for one narrator at a time.
void CheckVoicesBuilt(const ContentData& data, const fs::path& content, ProblemList& p,
                      SoundRules::Measured& measured) {
  for (const auto& lang : data.languages) {
    const ContentData::Voice* voice = data.FindVoice(lang.code);
    if (!voice || !lang.alphabet) continue;
    std::string lower = lang.code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const fs::path dir = content / "bundles" / ("lektor-" + lower);
    std::vector<SoundRules::Clip> letters, words;
    std::set<std::string> keys;
    // Keys of all the stages, needed below to tell a word from a phrase such as "more_games".
    for (const auto& s : data.stages) keys.insert(s.words.begin(), s.words.end());
    for (const auto& [name, text] : ContentChecker::VoiceClips(data, lang, *voice)) {
      const fs::path file = dir / (name + ".wav");
      CheckClip(content, file, "clip " + Quote(name), true, p);
      auto clip = Measure(content, file, name);
      if (!clip) continue;
      // Copied before the word or letter count is filled in, so the balance check sees these clips
      // without it.
      measured.narrators[lang.code].push_back(*clip);
      const std::u32string letter = Utf8::Decode(name);
      if (letter.size() == 1 && lang.alphabet->HasCapital(letter[0])) {
        // A letter's name may be several words, counted as spaces plus one: "double v" gives 2.
        clip->words = 1 + static_cast<int>(std::count(text.begin(), text.end(), ' '));
        letters.push_back(*clip);
      } else if (keys.count(name)) {
        const std::u32string word = Utf8::Decode(ContentChecker::SpokenWord(lang, name));
        // Letters of the language's own word, spaces left out; the text said may differ through an
        // override and is not what is counted.
        clip->letters = static_cast<int>(word.size() - std::count(word.begin(), word.end(), U' '));
        words.push_back(*clip);
      }
    }
    SoundRules::CheckLetters(letters, p);
    SoundRules::CheckWords(words, p);
  }
}

// The vignette lies over the whole game: its middle must stay clear and its corners only
// gently dark, or the child sees a dim play area.
void CheckVignette(const fs::path& file, const fs::path& content, ProblemList& p) {
  int w = 0, h = 0, comps = 0;
  stbi_uc* px = stbi_load(file.c_str(), &w, &h, &comps, 4);
  if (!px) return;  // reported as missing
  const auto alpha = [&](int x, int y) { return px[(y * w + x) * 4 + 3] / 255.0; };
  const std::string rel = fs::relative(file, content.parent_path()).generic_string();
  const double middle = alpha(w / 2, h / 2);
  // The darkest corner is taken, so one corner over 0.4 is enough to fail. In bytes the allowed
  // range is 39 to 102 of 255, and the middle may have at most 2.
  const double corner =
      std::max({alpha(0, 0), alpha(w - 1, 0), alpha(0, h - 1), alpha(w - 1, h - 1)});
  stbi_image_free(px);
  if (middle > 0.01)
    p.Error(rel, "", "the middle is not clear (alpha " + std::to_string(middle) + ")");
  if (corner < 0.15 || corner > 0.4)
    p.Error(rel, "",
            "the corners' alpha is " + std::to_string(corner) + ", not a gentle 0.15 to 0.4");
}

// Every picture an interface image of the game scene names is among the built resources
// (the scene loads them by name at start; a missing one shows as a plain rectangle).
void CheckSceneSprites(const ContentData& data, const fs::path& content, ProblemList& p) {
  ProblemList unused;  // the data check reports a scene it cannot read
  const SceneNodes scene(data.root, unused);
  for (const auto& [path, entry] : scene.all()) {
    const nlohmann::json* image = SceneNodes::ComponentOf(*entry.node, "Image");
    if (!image || !image->contains("fields")) continue;
    const std::string sprite = (*image)["fields"].value("sprite", "");
    if (sprite.empty()) continue;
    if (!fs::is_regular_file(content / "resources" / (sprite + ".png")))
      p.Error(entry.file, "node " + Quote(path),
              "names the picture " + Quote(sprite) + ", which the resources do not have");
  }
}

// Presence is checked for the names the game uses, while the measurements follow the clips and
// tunes of the data. The lists overlap, but a sound that is made and not named by the game is only
// in the second.
void CheckResourcesBuilt(const ContentData& data, const fs::path& content, ProblemList& p,
                         SoundRules::Measured& measured) {
  const fs::path res = content / "resources";
  for (const auto& clip : ContentChecker::GameClips()) {
    // Only the background music must reach the long minimum; the effects may be as short as 0.01
    // s, less than CheckClip's default.
    const bool music = clip == ContentChecker::kBackgroundMusic;
    CheckClip(content, res / (clip + ".wav"), "clip " + Quote(clip), false, p,
              music ? ContentChecker::kMinBackgroundMusicSeconds : 0.01);
  }
  // The effects and the music as they are made (the game also plays what it has no
  // name for, such as a second applause).
  for (const auto& clip : data.clips)
    if (auto m = Measure(content, res / (clip.name + ".wav"), clip.name, clip.loop))
      measured.effects.push_back(*m);
  for (const auto& tune : data.tunes)
    if (auto m = Measure(content, res / (tune.name + ".wav"), tune.name, tune.loop))
      measured.music.push_back(*m);
  for (const auto& lang : data.languages) {
    CheckClip(content, res / ("audio/zintaro-" + lang.code + ".wav"), "title jingle", false, p,
              1.0);
    for (const fs::path& pic :
         {res / ("TessaroTytul" + lang.code + ".png"), res / (lang.flag + ".png")}) {
      int w, h, comps;
      if (!IsPng(pic, w, h, comps))
        p.Error(fs::relative(pic, content.parent_path()).generic_string(), lang.code,
                "the picture is missing");
    }
  }
  for (const auto& icon : ContentChecker::SwitchIcons()) {
    int w, h, comps;
    const fs::path pic = res / "icons" / (std::string(icon.file) + ".png");
    if (!IsPng(pic, w, h, comps))
      p.Error(fs::relative(pic, content.parent_path()).generic_string(), "",
              "the switch picture is missing");
  }
  for (const auto& icon : ContentChecker::InterfaceIcons()) {
    int w, h, comps;
    const fs::path pic = res / (std::string(icon.file) + ".png");
    if (!IsPng(pic, w, h, comps))
      p.Error(fs::relative(pic, content.parent_path()).generic_string(), "",
              "the interface's picture is missing");
  }
  for (const auto& picture : ContentChecker::InterfacePictures()) {
    const fs::path pic = res / (std::string(picture.file) + ".png");
    const std::string rel = fs::relative(pic, content.parent_path()).generic_string();
    int w, h, comps;
    if (!IsPng(pic, w, h, comps)) {
      p.Error(rel, "", "the interface's picture is missing");
    } else if (w != picture.width || h != picture.height) {
      p.Error(rel, "",
              "is " + std::to_string(w) + " x " + std::to_string(h) + ", not " +
                  std::to_string(picture.width) + " x " + std::to_string(picture.height));
    }
  }
  CheckVignette(res / (std::string(ContentChecker::kVignettePicture) + ".png"), content, p);
  for (const char* code : {"PL", "EN"}) {
    int w, h, comps;
    const fs::path still = res / (std::string("Vobo-still-") + code + ".png");
    if (!IsPng(still, w, h, comps))
      p.Error(fs::relative(still, content.parent_path()).generic_string(), "",
              "the advert still is missing");
    const fs::path video = res / (std::string("video/Vobo-") + code + ".mp4");
    // exists() is asked first because file_size throws for an absent file. A file under 1000 bytes
    // counts as no video.
    if (!fs::exists(video) || fs::file_size(video) < 1000)
      p.Error(fs::relative(video, content.parent_path()).generic_string(), "",
              "the advert video is missing");
  }
}

void CheckServer(const ContentData& data, const fs::path& content, ProblemList& p) {
  // These three bundles serve all languages; each language adds one for its narrator, named in
  // small letters ("lektor-pl").
  std::vector<std::string> bundles = {"obrazki", "sprites", "textures"};
  for (const auto& lang : data.languages) {
    std::string lower = lang.code;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bundles.push_back("lektor-" + lower);
  }
  for (const auto& b : bundles) {
    const fs::path file = content / "server" / b;
    const std::string rel = fs::relative(file, content.parent_path()).generic_string();
    if (!fs::exists(file)) {
      p.Error(rel, "", "the bundle is not packed (is tessaro-bundle built?)");
      continue;
    }
    // An absent manifest leaves the stream unopened and `lines` empty, so the size test reports it
    // and also guards lines[1] and lines[5]. Those positions are fixed: CRC in the second line,
    // Hash in the sixth.
    std::ifstream m(file.string() + ".manifest");
    std::vector<std::string> lines;
    for (std::string line; std::getline(m, line);) lines.push_back(line);
    if (lines.size() < 6 || lines[1].rfind("CRC: ", 0) != 0 ||
        lines[5].find("Hash: ") == std::string::npos)
      p.Error(rel + ".manifest", "", "is missing or has no CRC and Hash lines");
  }
  // The advert's video is fetched from the server by the name in "urlVideoAd".
  for (const auto& lang : data.languages) {
    const std::string name = lang.Text("urlVideoAd");
    const fs::path file = content / "server" / name;
    // The name must be a bare file name. An empty one would leave just the folder's path and a
    // slash could lead into another folder, so both are errors, as is a file that does not exist.
    if (name.empty() || name.find('/') != std::string::npos || !fs::is_regular_file(file))
      p.Error(lang.file, lang.code,
              "urlVideoAd \"" + name + "\" names no video on the content server");
  }
}

}  // namespace

// The table is a function's static: it is built at the first call and lives to the end of the
// program, so the returned reference stays valid. The other tables below work the same way.
const std::vector<ContentChecker::SwitchIcon>& ContentChecker::SwitchIcons() {
  static const std::vector<SwitchIcon> icons = {{"MusicOn", "speaker-high-volume"},
                                                {"MusicOff", "muted-speaker"},
                                                {"VOon", "speaking-head"},
                                                {"VOoff", "zipper-mouth-face"}};
  return icons;
}

const std::vector<ContentChecker::InterfacePicture>& ContentChecker::InterfacePictures() {
  // The card is twice the score panel's 520 x 160 canvas units, so it stays sharp on
  // large screens.
  static const std::vector<InterfacePicture> pictures = {
      {kVignettePicture, 512, 512}, {"ui/ScorePanel", 1040, 320}, {"ui/GoldBox", 128, 128}};
  return pictures;
}

const std::vector<ContentChecker::SwitchIcon>& ContentChecker::InterfaceIcons() {
  static const std::vector<SwitchIcon> icons = {{"ui/Star", "star"}};
  return icons;
}

const std::vector<std::string>& ContentChecker::GameClips() {
  static const std::vector<std::string> clips = [] {
    std::vector<std::string> c = {kBackgroundMusic,
                                  "click",
                                  "kostka_menu",
                                  "kostka_w_pole",
                                  "pole_pojawia_sie",
                                  "fart4",
                                  "sukces2",
                                  "klocek01",
                                  "score2",
                                  "odblokowanie_etapu",
                                  "ParentalGateSuccess2",
                                  "shutter",
                                  "zgniatanie-robala1",
                                  "zgniatanie-robala2"};
    // The numbered applause is generated: "aplauz-00" to "aplauz-10", eleven names with two digits
    // each, which with the fourteen above make 25 clips.
    for (int i = 0; i <= 10; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "aplauz-%02d", i);
      c.push_back(name);
    }
    return c;
  }();
  return clips;
}

const std::vector<std::string>& ContentChecker::TextKeys() {
  static const std::vector<std::string> keys = {"capital_letters",
                                                "small_letters",
                                                "ParentalGateTxt1",
                                                "ParentalGateTxt2",
                                                "MusicOn",
                                                "MusicOff",
                                                "VOon",
                                                "VOoff",
                                                "RestartGame",
                                                "RestartPopup",
                                                "authors",
                                                "aboutText",
                                                "textToShare",
                                                "productNameGoogle",
                                                "urlVideoAd",
                                                "languageName"};
  return keys;
}

// Turns a key into its file name, for the clash test on the data and the lookup of the built
// pictures alike: "ice cream" becomes "ice-cream".
std::string ContentChecker::PictureName(const std::string& key) {
  std::string name = key;
  std::replace(name.begin(), name.end(), ' ', '-');
  return name;
}

// The union over all languages, each letter once, in the order of first appearance; languages
// without an alphabet add nothing. AllSmalls does the same for small letters.
std::u32string ContentChecker::AllCapitals(const ContentData& data) {
  std::u32string out;
  for (const auto& l : data.languages)
    if (l.alphabet)
      for (char32_t c : l.alphabet->capitals())
        if (out.find(c) == std::u32string::npos) out.push_back(c);
  return out;
}

std::u32string ContentChecker::AllSmalls(const ContentData& data) {
  std::u32string out;
  for (const auto& l : data.languages)
    if (l.alphabet)
      for (char32_t c : l.alphabet->smalls())
        if (out.find(c) == std::u32string::npos) out.push_back(c);
  return out;
}

// The national test comes first and keeps such a letter as it is, in its own case; then A to Z
// become small and anything else stays. So 'B' looks for the texture of 'b', while a national 'Ą'
// keeps its own.
char32_t ContentChecker::TextureLetter(const ContentData& data, char32_t c) {
  if (IsNational(data, c)) return c;
  return c >= U'A' && c <= U'Z' ? c + (U'a' - U'A') : c;
}

// True when any language lists the letter, not just the one at hand, because the textures are
// shared by all languages.
bool ContentChecker::IsNational(const ContentData& data, char32_t c) {
  for (const auto& l : data.languages)
    if (l.national.count(c)) return true;
  return false;
}

bool ContentChecker::KeepsNounCapitals(const std::string& code) { return code == "DE"; }

// For German, "Teddybär" first becomes "teddybär" and then gets its T back; "TEDDYBÄR" gives the
// same result. Putting the capitals back by index relies on ToLower keeping the word's length.
std::u32string ContentChecker::SmallLetterWord(const Language& lang, const std::u32string& word) {
  if (!lang.alphabet) return word;
  std::u32string out = lang.alphabet->ToLower(word);
  if (!KeepsNounCapitals(lang.code)) return out;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((i == 0 || word[i - 1] == U' ') && lang.alphabet->HasCapital(word[i])) out[i] = word[i];
  return out;
}

std::u32string ContentChecker::SmallStageCapitals(const ContentData& data,
                                                  const ContentData::Stage& stage) {
  std::u32string out;
  if (stage.czyDuze) return out;
  // Stage numbers count from 1. For etap 0 the cast turns -1 into a huge index, and the size test
  // below skips every language.
  const auto at = static_cast<std::size_t>(stage.etap - 1);
  for (const auto& lang : data.languages) {
    if (!lang.alphabet || at >= lang.groups.size()) continue;
    for (const auto& e : lang.groups[at].words) {
      if (!e.valid) continue;
      // The word is first brought to the form the stage shows, so just the capitals that survive
      // there are collected, each one once.
      const std::u32string word = SmallLetterWord(lang, Utf8::Decode(e.word));
      for (std::size_t i = 0; i < word.size(); ++i)
        if ((i == 0 || word[i - 1] == U' ') && lang.alphabet->HasCapital(word[i]) &&
            out.find(word[i]) == std::u32string::npos)
          out.push_back(word[i]);
    }
  }
  return out;
}

// The first valid entry with the key decides. The word is lowered by the language's own pairs,
// German nouns too; no entry gives "", and VoiceClips then leaves the clip out unless an override
// exists.
std::string ContentChecker::SpokenWord(const Language& lang, const std::string& key) {
  for (const auto& g : lang.groups)
    for (const auto& e : g.words)
      if (e.valid && e.key == key)
        return lang.alphabet ? Utf8::Encode(lang.alphabet->ToLower(Utf8::Decode(e.word))) : e.word;
  return {};
}

// Gives name and text for each clip: words in stage order, then letters, then phrases. What has no
// text is left out, so a caller never meets an empty one. A key used in several slots makes one
// clip.
std::vector<std::pair<std::string, std::string>> ContentChecker::VoiceClips(
    const ContentData& data, const Language& lang, const ContentData::Voice& voice) {
  std::vector<std::pair<std::string, std::string>> clips;
  std::set<std::string> keys;
  for (const auto& stage : data.stages) {
    for (const auto& key : stage.words) {
      if (key.empty() || !keys.insert(key).second) continue;
      auto say = voice.say.find(key);
      // An override wins even when it is empty; the clip is then left out instead of falling back
      // to the word.
      std::string text = say != voice.say.end() ? say->second : SpokenWord(lang, key);
      if (!text.empty()) clips.emplace_back(key, text);
    }
  }
  if (lang.alphabet) {
    for (char32_t c : lang.alphabet->capitals()) {
      auto it = voice.letters.find(Utf8::Encode(c));
      if (it != voice.letters.end() && !it->second.empty())
        clips.emplace_back(Utf8::Encode(c), it->second);
    }
  }
  for (const auto& phrase : kPhrases) {
    auto it = voice.phrases.find(phrase);
    if (it != voice.phrases.end() && !it->second.empty()) clips.emplace_back(phrase, it->second);
  }
  return clips;
}

void ContentChecker::CheckData(const ContentData& data, ProblemList& p) {
  CheckStages(data, p);
  for (const auto& lang : data.languages) {
    CheckTexts(lang, p);
    CheckNational(lang, p);
    CheckGroups(data, lang, p);
    CheckButtons(lang, p);
    if (lang.flag != "flags/" + lang.code)
      p.Error(lang.file, "flag",
              "must be \"flags/" + lang.code + "\", the picture the content build makes");
    if (!fs::exists(data.root / ContentData::kFlagsDir / (lang.code + ".svg")))
      p.Error(std::string(ContentData::kFlagsDir) + "/" + lang.code + ".svg", "",
              "the flag's drawing is missing");
    if (lang.font.empty()) p.Error(lang.file, "font", "names no font");
    CheckVoice(data, lang, data.FindVoice(lang.code), p);
  }
  CheckPictures(data, p);
  CheckStyles(data, p);
  CheckSounds(data, p);
  CheckTitles(data, p);
  // Built once for the two checks below and with the caller's problem list, so an unreadable part
  // of the scene is reported here, once.
  const SceneNodes scene(data.root, p);
  CheckSceneSlots(data, scene, p);
  CheckSceneMenuCubes(data, scene, p);
}

void ContentChecker::CheckContent(const ContentData& data, const fs::path& content, ProblemList& p,
                                  std::ostream* report) {
  // Without the folder the checks below would report file after file, so a single error stands for
  // all.
  if (!fs::is_directory(content)) {
    p.Error(content.string(), "", "there is no content build here (build the target \"content\")");
    return;
  }
  CheckPicturesBuilt(data, content, p);
  CheckLetterArt(data, content, p);
  // Filled by the two calls below and judged by CheckBalance, which therefore has to come after
  // both.
  SoundRules::Measured measured;
  CheckVoicesBuilt(data, content, p, measured);
  CheckResourcesBuilt(data, content, p, measured);
  SoundRules::CheckBalance(measured, p, report);
  CheckSceneSprites(data, content, p);
  CheckServer(data, content, p);
}

}  // namespace contentgen
