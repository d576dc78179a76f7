// The about screen: the about text of the current language with a block of version,
// device and rights information put in place of its "{GAME INFO}" mark the first time the
// screen shows. A text without the mark is left as it is. A text longer than its box
// scrolls by whole lines with the two arrow buttons, each shown only while there is more
// that way.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/ref.h"
#include "platform/core/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "screens/gui_plansza.h"

class SettingsHost;

class GUI_About : public GUIplansza {
  ENGINE_COMPONENT(GUI_About)

 public:
  static constexpr std::string_view GameInfoMark = "{GAME INFO}";
  // The first year of the rights notice; the notice runs to the current year.
  static constexpr int FirstRightsYear = 2024;
  static constexpr std::string_view RightsHolder = "Tessaro";

  engine::Ref<engine::Text> aboutText;  // filled by the language switch
  engine::Ref<engine::Image> imageTytul;
  engine::Ref<engine::Node> scrollUp;  // content: the arrow buttons
  engine::Ref<engine::Node> scrollDown;
  // Lines of the text one press of an arrow moves.
  static constexpr int kScrollLines = 3;

  // The block put in place of the mark, each part in the text's rich-text size 30.
  static std::string GameInfo(const SettingsHost& host);
  // "(c) 2024-2027 Tessaro. All rights reserved." (one year alone while they are equal).
  static std::string RightsNotice(int currentYear);

  // Bound to the arrow buttons.
  void ScrollUp();
  void ScrollDown();
  // The text from its line `line` (lines end at '\n'), a size set before it carried over.
  static std::string FromLine(const std::string& text, int line);
  int firstLine() const { return firstLine_; }

  void OnEnable() override;
  void Start() override;

 private:
  void ShowFrom(int line);
  bool MoreBelow() const;
  std::string full_;   // the whole text
  std::string shown_;  // what the text element was given last
  int firstLine_ = 0;
};
