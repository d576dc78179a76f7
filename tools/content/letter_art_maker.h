// The letter art of one style: the cube textures and normal maps of every letter of every
// language, the stage-menu face, and the sprite atlas of word-panel tiles.
//
// Names follow what the game asks for. A cube's texture is "<style>_<letter>" and its
// normal map "<style>_n_<letter>", the letter lower-cased unless it is a national
// character, which keeps its case; the stage-menu cube wears "<style>_0" (the stage's
// number) and "<style>_n_0", which also go to the built-in resources so that the scene's
// menu cube can name them (a cube copied from it derives its letter's texture from that
// name). A capital on a stage of small letters (the first letter of a German noun) is
// "<style>^<letter>" and "<style>_n^<letter>", the letter named as above: the bundles ignore
// case in names, so "drewno_A" would be "drewno_a". The atlas "<style>" holds a tile
// "<style>_<letter>" for the capital and the small form of every letter.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "content_data.h"

namespace contentgen {

class LetterArtMaker {
 public:
  struct FaceLetter {
    char32_t name;         // as it appears in the texture name
    char32_t drawn;        // what the face shows (the stage's letter case)
    bool capital = false;  // a capital on a stage of small letters
  };
  struct Request {
    const ContentData::LetterStyle* style = nullptr;
    std::filesystem::path fontFile;
    int textureSize = 256;
    int spriteCell = 128;
    int stageNumber = 0;                  // shown on the stage-menu face
    std::vector<FaceLetter> faceLetters;  // one texture and normal map each
    std::u32string tileLetters;           // one atlas tile each
    std::filesystem::path texturesDir;
    std::filesystem::path spritesDir;
    // Where the stage-menu face goes as well (the built-in resources); none when empty.
    std::filesystem::path menuFaceDir;
  };

  // The files Make writes, for the up-to-date test and the stale-file sweep.
  static std::vector<std::filesystem::path> Outputs(const Request& request);
  static bool Make(const Request& request, std::string& error);

  static std::string TextureName(const std::string& style, char32_t name, bool capital = false);
  static std::string NormalMapName(const std::string& style, char32_t name, bool capital = false);
  static std::string TileName(const std::string& style, char32_t letter);
  static constexpr char32_t kMenuFace = U'0';
};

}  // namespace contentgen
