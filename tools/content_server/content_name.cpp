#include "content_server/content_name.h"

bool ContentName::IsPlain(std::string_view name) {
  if (name.empty() || name.size() > kMaxLength || name == "." || name == "..") return false;
  // Hidden files (".htaccess", editors' swap files) are not content.
  if (name.front() == '.') return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}
