// The link routines of the menu and options screens: the narrator asks first where there
// is a question to ask, then the parental gate decides, then the page opens.
#include <string>
#include <string_view>

#include "game/prefs.h"
#include "game/tessaro.h"
#include "platform/core/routine.h"
#include "platform/services/url_opener.h"
#include "screens/gui_menu.h"
#include "screens/gui_options.h"
#include "screens/gui_parental_gate.h"
#include "screens/guis.h"
#include "screens/link_settings.h"
#include "screens/settings_host.h"

namespace {

// Seconds after the narrator's question, or after the click, before the gate shows.
constexpr float kBeforeGate = 0.2f;
// Seconds from opening a page to storing that it was opened.
constexpr float kAfterLink = 1;

// The narrator says the recording; returns its length in seconds (0 without one).
float Ask(std::string_view recording) {
  if (SettingsHost* host = SettingsHost::Get()) host->Lektor(recording);
  Tessaro* game = Tessaro::instance();
  return game ? game->DlugoscFrazy() : 0;
}

// Hands the address to the platform; whether it went out.
bool Opened(const std::string& address) {
  return engine::UrlOpener::Open(address) == engine::OpenUrlResult::Opened;
}

}  // namespace

engine::Routine GUI_Menu::LikeCor() {
  co_await engine::WaitSeconds{Ask("do_you_like") + kBeforeGate};
  bool passed = false;
  co_await GUI_ParentalGate::Protocol(*this, passed);
  if (!passed) co_return;
  // A page that did not open is not counted as visited.
  const bool opened = Opened(LinkSettings::Address(LinkSettings::SocialPageKey));
  co_await engine::WaitSeconds{kAfterLink};
  if (!opened) co_return;
  Prefs::SetBool(Prefs::LikeUsed, true);
  Prefs::Save();
}

engine::Routine GUI_Menu::RateCor() {
  co_await engine::WaitSeconds{Ask("do_you_like") + kBeforeGate};
  bool passed = false;
  co_await GUI_ParentalGate::Protocol(*this, passed);
  if (!passed) co_return;
  // The Android store's page on every platform.
  const bool opened =
      Opened(LinkSettings::AddressOr(rateGooglePlayURL, LinkSettings::RateGooglePlayKey));
  co_await engine::WaitSeconds{kAfterLink};
  if (!opened) co_return;
  Prefs::SetBool(Prefs::RateClicked, true);
  Prefs::Save();
}

engine::Routine GUI_Menu::ShareCor() {
  co_await engine::WaitSeconds{kBeforeGate};
  bool passed = false;
  co_await GUI_ParentalGate::Protocol(*this, passed);
  if (!passed) co_return;
  if (GUIs* guis = GUIs::instance()) guis->SetActiveGUI("Share", true, Transition::Fade, 1);
}

engine::Routine GUI_Options::MoreGamesCor() {
  co_await engine::WaitSeconds{Ask("more_games") + kBeforeGate};
  bool passed = false;
  co_await GUI_ParentalGate::Protocol(*this, passed);
  if (!passed) co_return;
  co_await engine::NextFrame{};
  engine::UrlOpener::Open(LinkSettings::Address(LinkSettings::DeveloperPageKey));
}
