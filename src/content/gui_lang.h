// The language chooser "Language": one button per language of the content data (its
// flag and name), greyed until picked; OK brings the language's narrator, then stores
// the language and restarts the game. When the narrator cannot be had (offline) the
// notice "No Internet" comes and nothing is stored: the child plays on in the language
// they had.
#pragma once

#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/image.h"
#include "screens/gui_plansza.h"

class GUI_Lang : public GUIplansza {
  ENGINE_COMPONENT(GUI_Lang)

 public:
  // Tint of a language not picked (hex "BCBCBC").
  static constexpr engine::Color kGrey{0xBC / 255.f, 0xBC / 255.f, 0xBC / 255.f, 1};

  engine::Ref<engine::Image> tytul;                 // the picked language's title picture
  std::vector<engine::Ref<engine::Image>> buttons;  // per language; parent named by its code
  std::string selectedLn;                           // picked since the chooser opened
  engine::Ref<engine::Node> buttonClose;
  engine::Ref<engine::Node> buttonOK;
  // Content: a language's entry (a node with a child "Button": the flag's Image and a
  // Button, with a "Name" text under it) copied once per language into `languageRow`
  // when the content lists no `buttons`; each copy is named by its language's code.
  engine::Ref<engine::Node> languageTemplate;
  engine::Ref<engine::Node> languageRow;

  // A language button was pressed; `go` is its node.
  void SetLang(engine::Node* go);
  void WyszarzButtony();
  // The OK button.
  void SwitchLanguage();
  // True while the picked language's narrator is on its way.
  bool switching() const { return switching_; }

  void Awake() override;
  void OnEnable() override;

 private:
  void BuildButtons();
  // The narrator of `code` is there: the game is saved, the language stored, the game
  // restarted in it.
  void Commit(const std::string& code);
  bool switching_ = false;
};
