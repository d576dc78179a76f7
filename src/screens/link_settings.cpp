#include "screens/link_settings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/assets/content_folder.h"
#include "platform/core/log.h"

namespace {

nlohmann::json ReadSettings() {
  std::ifstream in(engine::ContentFolder::Root() / "settings.json", std::ios::binary);
  if (!in) return nlohmann::json::object();
  nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
  return settings.is_object() ? settings : nlohmann::json::object();
}

}  // namespace

std::string LinkSettings::Address(std::string_view key) {
  const nlohmann::json settings = ReadSettings();
  const auto it = settings.find(key);
  if (it == settings.end() || !it->is_string() || it->get<std::string>().empty()) {
    engine::Debug::LogWarning("settings.json: no address under " + std::string(key));
    return {};
  }
  return it->get<std::string>();
}

float LinkSettings::MaxUnlockTime(float fallback) {
  const nlohmann::json settings = ReadSettings();
  const auto it = settings.find(MaxUnlockTimeKey);
  if (it == settings.end() || !it->is_number() || it->get<float>() < 0) return fallback;
  return it->get<float>();
}

std::string LinkSettings::AddressOr(const std::string& contentValue, std::string_view key) {
  return contentValue.empty() ? Address(key) : contentValue;
}
