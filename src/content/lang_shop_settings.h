// Everything one language of the game is made of apart from its pictures and recordings:
// the text table, the localized labels, the font, the flag, the national characters and
// the words of every stage. One component per language, on a node named
// "Lang Shop Settings " + code, the languages' nodes siblings under one parent. The game
// only reads it; LangDataLoader fills it from data/languages/<code>.json.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/button_text.h"
#include "content/tekst.h"
#include "content/word_group.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"
#include "platform/ui/font.h"
#include "util/extensions_generic.h"

class LangShopSettings : public engine::Component {
  ENGINE_COMPONENT(LangShopSettings)

 public:
  static constexpr const char* kNodeNamePrefix = "Lang Shop Settings ";

  engine::Ref<engine::Sprite> flag;  // shown on the options screen
  std::vector<Tekst> texts;          // key -> text; a later key replaces an earlier one
  engine::Ref<engine::Font> font;    // given to every text the language switch fills
  std::vector<ButtonText> buttons;   // fixed labels in this language
  // Game-services identifiers, carried with the language; the game does not read them.
  std::vector<std::string> achievementLevelCompleted;
  std::vector<Tekst> achievementPoints;
  std::string leaderboard;
  std::vector<std::string> achievementLevelCompletedIOS;
  std::vector<Tekst> achievementPointsIOS;
  std::string leaderboardIOS;
  std::vector<std::string> local;       // national characters, "X|Y"
  std::vector<WordGroup> grupyWyrazow;  // one per stage, in stage order

  // Authoring: adds to this language the texts and labels of the next language (the next
  // sibling node) that it lacks, by text key and by label element. Nothing of this
  // language is changed, reordered or removed; the neighbour is left as it is.
  void CopyNewEntriesFromNextLang();
  // The node after this one among its parent's children, or null (no parent, or the last).
  engine::Node* NextChild() const;

  // The two string forms. A word entry "key|word" splits at '|'; the first part is the key,
  // the second the word (parts after a second '|' are ignored). False when there is no
  // second part or the key or the word is empty: the switch's "blad w wyrazie!".
  static bool SplitWordEntry(std::string_view entry, std::string& key, std::string& word);
  // A national-character entry "X|Y" must split into exactly two parts; false otherwise:
  // "Blad w znakach narodowych".
  static bool SplitNationalEntry(std::string_view entry, std::string& x, std::string& y);

  template <typename T>
  static std::vector<T> AddtoArray(const std::vector<T>& Org, const T& New_Value) {
    return ExtensionsGeneric::AddtoArray(Org, New_Value);
  }
};
