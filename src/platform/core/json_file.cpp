/*
 * Reads a file into memory, then parses it; a failure at either step returns nullopt with `error`
 * filled, while success leaves `error` untouched.
 */
#include "platform/core/json_file.h"

#include <fstream>
#include <iterator>

namespace engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Not only parse_error: a number out of range is an out_of_range error.
    error = std::string("not valid JSON: ") + e.what();
    return std::nullopt;
  }
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  // The extra parentheses keep this from declaring a function. An empty file gives empty text,
  // which ParseJson rejects as a syntax error.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<nlohmann::json> document = ParseJson(text, error);
  if (!document) error = file.string() + ": " + error;
  return document;
}

}  // namespace engine
