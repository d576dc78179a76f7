#include "platform/store/bounded_file.h"

#include <fstream>
#include <system_error>

namespace engine {

std::filesystem::path BoundedFile::Older(const std::filesystem::path& file) {
  std::filesystem::path older = file;
  older += ".1";
  return older;
}

bool BoundedFile::AppendLine(const std::filesystem::path& file, std::string_view text,
                             std::uintmax_t limitBytes) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  // A file that holds something and would grow past the limit starts anew; a single line
  // longer than the limit still goes in whole, into a fresh file.
  if (!ec && size > 0 && size + text.size() + 1 > limitBytes) {
    std::filesystem::rename(file, Older(file), ec);
    if (ec) std::filesystem::remove(file, ec);  // bounded even where the rename fails
  }
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  out << text << '\n';
  return static_cast<bool>(out.flush());
}

}  // namespace engine
