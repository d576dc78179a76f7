// Switches the game to a language: texts into the screens, words into the stages, the
// alphabets and the voice bundle into the controller. The languages' settings come from
// the content data (data/languages) and are kept as children of this node.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset_bundle.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"
#include "platform/render/sprite.h"

class GUI_About;
class GUI_Menu;
class GUI_Options;
class GUIplansza;
class LangShopSettings;
class Tessaro;

class LanguageController : public engine::Component {
  ENGINE_COMPONENT(LanguageController)

 public:
  static constexpr const char* kTitlePrefix = "TessaroTytul";
  static constexpr const char* kVoicePrefix = "lektor-";

  static LanguageController* instance();
  // The content server's base address the bundles come from.
  static std::string ServerBase();
  // The voice bundle of a language: "lektor-" + its code in lower case.
  static std::string VoiceBundle(std::string_view code);
  // The game controller of the loaded scenes (also one on an inactive node), or none.
  static Tessaro* GameController();

  std::vector<engine::Ref<LangShopSettings>> langShopSettings;  // every language
  std::vector<engine::Ref<engine::Sprite>> titles;  // "TessaroTytul" + code, per language
  std::map<std::string, std::string> unicode;       // national characters of the language
  engine::Ref<GUI_Menu> guiMenu;
  engine::Ref<GUI_Options> guiOptions;
  // The screens below are reached by their fields' names: txt1/txt2 of the parental
  // gate, videoPlayer/stillAd of the in-house advert, textToShare/subject of sharing.
  engine::Ref<GUIplansza> guiMyAd;
  engine::Ref<GUI_About> guiAbout;
  engine::Ref<GUIplansza> guiParentalGate;
  engine::Ref<GUIplansza> guiShare;
  // Where the languages' files are, inside the content data folder.
  std::string languagesFolder = "languages";
  // Set when the last switch found no settings for its language; the chooser is shown.
  bool switchFailed = false;

  LangShopSettings* GetLangShopSettings(std::string_view name);
  // Sends "SwitchLanguage" and starts the switch.
  void SwitchLanguage(std::string newLang);
  engine::Routine SwitchLanguageCor(std::string newLang);
  void LektorOnComplete(engine::AssetBundle* bundle);
  void LektorOnFailed();
  // "\" + the national character's code without '+', or `s` itself.
  std::string ToUnicode(const std::string& s) const;

  // The title picture of a language: the first (or the last) sprite of `titles` named
  // "TessaroTytul" + code; none when there is none.
  engine::Sprite* Title(std::string_view code, bool last = false) const;
  // The languages' settings, read from the content data the first time they are asked for.
  void LoadLanguages();

  // Letter case of the game's alphabets (Latin, with the national letters of Latin-1 and
  // Latin Extended-A); other characters stay as they are.
  static std::string ToUpper(std::string_view text);
  static std::string ToLower(std::string_view text);

  // Whether the language writes its nouns with a capital first letter even on the stages
  // of small letters (German: "Apfel", never "apfel").
  static bool KeepsNounCapitals(std::string_view lang);
  // A word as a stage of small letters shows it in `lang`: all small, but for a language
  // that keeps its nouns' capitals, a capital the data gives the first letter of each of
  // its words.
  static std::string SmallLetterWord(std::string_view word, std::string_view lang);
  // Backslash escapes: \n, \t, \r, \\, \" and \uXXXX; any other stays as written.
  static std::string Unescape(std::string_view text);

  void Awake() override;

 private:
  bool loaded_ = false;
};
