// The language chooser "Language": one button per language of the content data (its
// flag and name), greyed until picked; OK stores the language and restarts the game.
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

  void Awake() override;
  void OnEnable() override;

 private:
  void BuildButtons();
};
