// Reading the game's JSON data files. Whatever the reader finds wrong (bad syntax, a
// number no double can hold such as 1e400, text that is not UTF-8) comes back as an error
// in words, never as an exception, so a damaged file is reported like any other bad data.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// `error` says what is wrong and where, as far as the reader knows.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& error);
// The whole file; `error` starts with the file's name.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
