// Everything the content is made from, read from the repository's data folder: the
// languages, the stages, the word pictures' sources, the narrators' letter names and
// phrases, the letter styles, the sounds and the title pictures. Reading never stops at a
// problem: each one goes to the ProblemList with its file and entry, and what could be
// read is kept, so one run reports every problem.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "alphabet.h"
#include "problem_list.h"

namespace contentgen {

class ContentData {
 public:
  // "key|word": the key names the picture and the voice clip, the word is spelled.
  struct WordEntry {
    std::string raw;
    std::string key;
    std::string word;
    bool valid = false;  // split into a non-empty key and word
  };
  struct WordGroup {
    int groupNr = 0;
    std::vector<WordEntry> words;
  };
  struct Button {
    std::string text;  // scene path of the label
    std::string localizedText;
    int fontSize = 0;
  };
  struct Language {
    std::string code;
    std::string file;                                        // repository-relative, for messages
    std::vector<std::pair<std::string, std::string>> texts;  // in file order
    std::map<std::string, std::string> textMap;              // a later key wins
    std::optional<Alphabet> alphabet;
    std::vector<std::string> local;            // national-character entries as written
    std::map<char32_t, std::string> national;  // the ones that split: X -> Y
    std::vector<WordGroup> groups;
    std::vector<Button> buttons;
    std::string flag;
    std::string font;
    std::string Text(const std::string& key) const;
  };
  struct Stage {
    int etap = 0;
    std::string maska;
    int losowychKostek = 0;
    bool czyDuze = true;
    std::string letterStyle;
    int maxLetters = 0;
    std::vector<std::string> words;  // word keys, slot by slot
  };
  struct Picture {
    std::string key;
    std::string icon;
  };
  struct Voice {
    std::string code;
    std::string file;
    std::string espeakVoice;
    int speed = 130;                             // words per minute
    int pitch = 50;                              // espeak's 0..99
    std::map<std::string, std::string> letters;  // capital letter -> what is said
    std::map<std::string, std::string> phrases;  // clip name -> what is said
    std::map<std::string, std::string> say;      // word key -> what is said instead of the word
  };
  struct LetterStyle {
    std::string name;
    std::string font;  // file name in fontDir
    std::string faceTop, faceBottom, frame, letter, outline;
    std::string pattern;  // none, dots, stripes, checker, waves, grain, chalk, stars
    std::string patternColor;
    double patternOpacity = 0;
  };
  struct TuneVoice {
    std::string sound;  // sox synth type: pluck, sine, triangle, ...
    double volume = 1;
    std::string notes;  // "C5 E5:0.5 R:1 | ..." (beats after ':')
  };
  struct Tune {
    std::string name;  // resource path without extension
    double bpm = 120;
    bool loop = false;  // played on repeat: exact length, no tail
    std::vector<TuneVoice> voices;
    std::vector<std::string> effects;  // sox effects after mixing
  };
  // A crowd clapping: every clapper claps at a pace of its own, each clap a short burst
  // of noise with its own pitch, brightness, strength and decay.
  struct Applause {
    double seconds = 0;  // the whole clip, the crowd's start and its dying away included
    int clappers = 0;
    unsigned seed = 0;  // the same seed gives the same crowd
  };
  struct SoundClip {
    std::string name;
    std::vector<std::string> sox;  // sox effects that make it from silence (or, after a
                                   // crowd, that it goes through)
    std::optional<Applause> applause;
    bool loop = false;  // the game plays it on repeat: its loudness is that of the repeats
  };
  struct TitleTexts {
    std::string subtitle;
    std::string voboHeadline;
    std::string voboLine;
  };

  // `root` is the repository. Relative file names in problems are relative to it.
  static ContentData Load(const std::filesystem::path& root, ProblemList& problems);

  std::filesystem::path root;
  std::vector<Language> languages;  // in the order of data/languages/index.json
  std::vector<Stage> stages;
  std::vector<Picture> pictures;
  std::filesystem::path iconSet;  // the SVG emoji set (JSON), absolute
  int pictureSize = 512;
  std::vector<Voice> voices;  // one per language, same order
  std::filesystem::path fontDir;
  int textureSize = 256;
  int spriteCell = 128;
  std::vector<LetterStyle> styles;
  int sampleRate = 44100;
  std::vector<SoundClip> clips;
  std::vector<Tune> tunes;
  std::string title;
  std::map<std::string, TitleTexts> titleTexts;  // by language code

  const Language* FindLanguage(const std::string& code) const;
  const Voice* FindVoice(const std::string& code) const;
  const LetterStyle* FindStyle(const std::string& name) const;
  const Picture* FindPicture(const std::string& key) const;

  static constexpr const char* kLanguagesDir = "data/languages";
  static constexpr const char* kStagesFile = "data/stages.json";
  static constexpr const char* kPicturesFile = "data/content/pictures.json";
  static constexpr const char* kVoicesDir = "data/content/voices";
  static constexpr const char* kStylesFile = "data/content/letter_styles.json";
  static constexpr const char* kSoundsFile = "data/content/sounds.json";
  static constexpr const char* kTitlesFile = "data/content/titles.json";
  static constexpr const char* kFlagsDir = "data/content/flags";
};

}  // namespace contentgen
