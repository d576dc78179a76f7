// The content check: the data is complete and consistent (every text key, every letter
// of every word in its alphabet, word groups that line up with the stages, a picture for
// every key, a name for every letter the narrator says), and, given a content build, the
// generated files are all there and sound right (no clip silent or clipped, the
// narrators at one loudness). Each problem names the file, the entry and the reason.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "content_data.h"
#include "problem_list.h"

namespace contentgen {

class ContentChecker {
 public:
  // The clips the game plays by name from its built-in resources.
  static const std::vector<std::string>& GameClips();
  // The text keys every language must have.
  static const std::vector<std::string>& TextKeys();
  static constexpr const char* kBackgroundMusic = "MuzykaBackground";
  // The on/off pictures of the music and narrator switches (options screen and the logo's
  // indicators): the file under resources/icons without ".png", and the emoji drawn there.
  struct SwitchIcon {
    const char* file;
    const char* emoji;
  };
  static const std::vector<SwitchIcon>& SwitchIcons();
  static constexpr int kSwitchIconSize = 256;  // pixels, square
  // The interface's painted pictures (the vignette, the score panel's card, the gold box):
  // the file under resources without ".png" and its size in pixels.
  struct InterfacePicture {
    const char* file;
    int width, height;
  };
  static const std::vector<InterfacePicture>& InterfacePictures();
  static constexpr const char* kVignettePicture = "ui/Vignette";
  // The pictures of the interface drawn from the emoji set (the score's star), as big as
  // the switch pictures.
  static const std::vector<SwitchIcon>& InterfaceIcons();
  static constexpr double kMinBackgroundMusicSeconds = 30.0;

  static void CheckData(const ContentData& data, ProblemList& problems);
  // `content` is the generator's output folder (build/<preset>/content). What was measured
  // of the sound (loudness per language and group) goes to `report`.
  static void CheckContent(const ContentData& data, const std::filesystem::path& content,
                           ProblemList& problems, std::ostream* report = nullptr);

  // The voice clips of a language: name -> what the narrator says.
  static std::vector<std::pair<std::string, std::string>> VoiceClips(
      const ContentData& data, const ContentData::Language& lang, const ContentData::Voice& voice);
  // What the generator calls the picture of a key: spaces become '-'.
  static std::string PictureName(const std::string& key);
  // Every capital (or small) letter of every language, in the order they first appear.
  static std::u32string AllCapitals(const ContentData& data);
  static std::u32string AllSmalls(const ContentData& data);
  // Whether some language lists `c` as a national character (its texture keeps its case).
  static bool IsNational(const ContentData& data, char32_t c);
  // The letter as a cube's texture name has it: lower case unless national.
  static char32_t TextureLetter(const ContentData& data, char32_t c);
  // Whether a language writes its nouns with a capital first letter on the stages of small
  // letters too (German), as the game's language switch does.
  static bool KeepsNounCapitals(const std::string& code);
  // A word as a stage of small letters shows it: small, but for such a language a capital
  // the data gives the first letter of each of its words.
  static std::u32string SmallLetterWord(const ContentData::Language& lang,
                                        const std::u32string& word);
  // The capitals a stage of small letters shows (those first letters), in the order they
  // first appear; none on a stage of capitals.
  static std::u32string SmallStageCapitals(const ContentData& data,
                                           const ContentData::Stage& stage);
  // The word of a key in a language, in the language's small letters ("" when absent).
  static std::string SpokenWord(const ContentData::Language& lang, const std::string& key);
};

}  // namespace contentgen
