/*
 * Shows a long rich text in a fixed box by cutting off its first lines. full_ holds the whole text
 * and shown_ the part last written to the element; ShowFrom compares the element with shown_ to
 * notice a text put there from outside, then writes the new cut and updates the arrows. Start
 * fills the mark in the element itself and relies on that comparison to bring the result into
 * full_.
 */
#include "screens/gui_about.h"

#include <algorithm>

#include "platform/ui/rect_transform.h"
#include "screens/settings_host.h"

ENGINE_REGISTER(GUI_About, GUIplansza) {
  ENGINE_FIELD(aboutText);
  ENGINE_FIELD(imageTytul);
  ENGINE_FIELD(scrollUp);
  ENGINE_FIELD(scrollDown);
  ENGINE_METHOD(ScrollUp);
  ENGINE_METHOD(ScrollDown);
}

std::string GUI_About::RightsNotice(int currentYear) {
  std::string years = std::to_string(FirstRightsYear);
  // A clock set before 2024, say to 2020, still gives 2024 alone.
  if (currentYear > FirstRightsYear) years += "-" + std::to_string(currentYear);
  return "(c) " + years + " " + std::string(RightsHolder) + ". All rights reserved.";
}

std::string GUI_About::GameInfo(const SettingsHost& host) {
  return "\n<size=30>VER. " + host.AppVersion() + " U:" + host.EngineVersion() +
         "</size>\n\n \n<size=30>" + host.DeviceReport() + "</size>\n\n \n<size=30>" +
         RightsNotice(host.CurrentYear()) + "</size>\n\n ";
}

std::string GUI_About::FromLine(const std::string& text, int line) {
  std::size_t at = 0;
  for (int i = 0; i < line && at != std::string::npos; ++i) {
    at = text.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at == std::string::npos) return {};
  // A size opened before the cut and not closed yet holds for the rest.
  const std::string before = text.substr(0, at);
  const std::size_t open = before.rfind("<size=");
  const std::size_t close = before.rfind("</size>");
  std::string carried;
  if (open != std::string::npos && (close == std::string::npos || close < open))
    carried = before.substr(open, before.find('>', open) - open + 1);
  return carried + text.substr(at);
}

bool GUI_About::MoreBelow() const {
  if (!aboutText) return false;
  const engine::Rect r = aboutText->node()->GetComponent<engine::RectTransform>()->rect();
  // The half unit absorbs rounding: in a box 300 high, 300.4 still fits and 301 scrolls.
  return aboutText->Layout(engine::Vector2(r.width, r.height), 1).height > r.height + 0.5f;
}

void GUI_About::ShowFrom(int line) {
  if (!aboutText) return;
  // A text written by someone else (the language switch, the game info) is the new whole.
  if (aboutText->text != shown_) full_ = aboutText->text;
  firstLine_ = std::max(0, line);
  shown_ = FromLine(full_, firstLine_);
  aboutText->text = shown_;
  if (scrollUp) scrollUp->SetActive(firstLine_ > 0);
  // Measures the text just written, so it must come after the assignment.
  if (scrollDown) scrollDown->SetActive(MoreBelow());
}

void GUI_About::ScrollUp() { ShowFrom(firstLine_ - kScrollLines); }

void GUI_About::ScrollDown() {
  if (MoreBelow()) ShowFrom(firstLine_ + kScrollLines);
}

void GUI_About::OnEnable() {
  GUIplansza::OnEnable();
  if (SettingsHost* host = SettingsHost::Get()) host->TurnOffStartedTutorials();
  ShowFrom(0);
}

void GUI_About::Start() {
  // Once per run: a text the language switch puts in later keeps its mark.
  SettingsHost* host = SettingsHost::Get();
  if (!host || !aboutText) return;
  std::string& text = aboutText->text;
  const std::size_t at = text.find(GameInfoMark);
  if (at == std::string::npos) return;
  text.replace(at, GameInfoMark.size(), GameInfo(*host));
  ShowFrom(0);
}
