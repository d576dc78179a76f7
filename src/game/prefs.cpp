/*
 * Forwards typed reads and writes to the default preference store and turns an absent number or
 * flag into 0 or false, while text stays optional. Setters only change the store, so a caller must
 * save afterwards to keep the change. Both save calls go through one helper and differ just in the
 * durability they ask for.
 */
#include "game/prefs.h"

#include "game/saturating_add.h"
#include "platform/core/log.h"
#include "platform/store/preference_store.h"

using engine::PreferenceStore;

int Prefs::GetInt(std::string_view name) {
  return PreferenceStore::Default().GetInt(name).value_or(0);
}

std::optional<std::string> Prefs::GetString(std::string_view name) {
  return PreferenceStore::Default().GetString(name);
}

bool Prefs::GetBool(std::string_view name) {
  return PreferenceStore::Default().GetBool(name).value_or(false);
}

bool Prefs::HasKey(std::string_view name) { return PreferenceStore::Default().HasKey(name); }

void Prefs::SetInt(std::string_view name, int value) {
  PreferenceStore::Default().SetInt(name, value);
}

void Prefs::SetString(std::string_view name, std::string_view value) {
  PreferenceStore::Default().SetString(name, value);
}

void Prefs::SetBool(std::string_view name, bool value) {
  PreferenceStore::Default().SetBool(name, value);
}

void Prefs::AddInt(std::string_view name, int value) {
  PreferenceStore& store = PreferenceStore::Default();
  const std::optional<int> current = store.GetInt(name);
  // Nothing is written for a missing counter, so HasKey stays false. With 5 stored, adding 3
  // stores 8.
  if (!current) return;
  store.SetInt(name, SaturatingAdd(*current, value));
}

namespace {
void SaveAndReport(PreferenceStore::Durability durability) {
  if (PreferenceStore::SaveResult result = PreferenceStore::Default().Save(durability); !result) {
    engine::Debug::LogError(result.error);
  }
}
}  // namespace

void Prefs::Save() { SaveAndReport(PreferenceStore::Durability::PowerCut); }

void Prefs::SaveDuringPlay() { SaveAndReport(PreferenceStore::Durability::Crash); }

void Prefs::DeleteAll() { PreferenceStore::Default().DeleteAll(); }
