// Reads the languages of the game from data/languages: index.json lists the codes in the
// order of their nodes, <code>.json holds one LangShopSettings. Bad content never stops
// the game: every problem is logged with the file and the entry, the rest is loaded, and
// the entries the language switch reports on its own ("pusty wyraz!", "blad w wyrazie!",
// "Blad w znakach narodowych") are logged here too but kept, so each word stays in its
// slot.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/lang_shop_settings.h"

class LangDataLoader {
 public:
  // Fills `settings` from `file`. Labels name their text elements by scene path and are
  // found in the settings' scene; the flag and the font are built-in resources. False,
  // with the settings unchanged, only when the file cannot be read as a JSON object.
  static bool Load(const std::filesystem::path& file, LangShopSettings& settings);

  // Creates a node "Lang Shop Settings <code>" under `parent` (the active scene's root when
  // null) for every language in `dir`/index.json, in its order, each filled by Load.
  static std::vector<LangShopSettings*> LoadAll(const std::filesystem::path& dir,
                                                engine::Node* parent);

  // One text of a language file, read on its own (the loader shows texts before the game
  // scene, and with it the languages, exists); none when the file or the key is missing.
  static std::optional<std::string> Text(const std::filesystem::path& file, std::string_view key);

  // The text keys the game asks every language for.
  static const std::vector<std::string>& RequiredTextKeys();
};
