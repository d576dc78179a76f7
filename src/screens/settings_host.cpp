/*
 * Holds one non-owning host pointer in a function-local static, null until Install sets it.
 */
#include "screens/settings_host.h"

namespace {

SettingsHost*& Installed() {
  static SettingsHost* host = nullptr;
  return host;
}

}  // namespace

SettingsHost* SettingsHost::Get() { return Installed(); }

void SettingsHost::Install(SettingsHost* host) { Installed() = host; }
