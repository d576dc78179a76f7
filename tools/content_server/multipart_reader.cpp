#include "content_server/multipart_reader.h"

#include "content_server/request_head.h"

namespace {

// Splits "a; b=c; d=\"e;f\"" at the semicolons outside quotes; calls `each` with every
// trimmed piece.
template <typename Each>
void SplitParameters(std::string_view text, Each each) {
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '"') quoted = !quoted;
    if (i == text.size() || (text[i] == ';' && !quoted)) {
      each(Trim(text.substr(start, i - start)));
      start = i + 1;
    }
  }
}

// `name=value` or `name="value"`. The quoted text is taken as it stands: browsers write a
// quote in a file name as %22 and never escape with a backslash, so a backslash stays one.
bool Parameter(std::string_view piece, std::string& name, std::string& value) {
  const std::size_t eq = piece.find('=');
  if (eq == std::string_view::npos) return false;
  name = Lower(Trim(piece.substr(0, eq)));
  std::string_view v = Trim(piece.substr(eq + 1));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  value = v;
  return true;
}

}  // namespace

std::optional<std::string> MultipartReader::BoundaryOf(std::string_view contentType) {
  bool first = true;
  bool form = false;
  std::optional<std::string> boundary;
  SplitParameters(contentType, [&](std::string_view piece) {
    if (first) {
      form = Lower(piece) == "multipart/form-data";
      first = false;
      return;
    }
    std::string name, value;
    if (Parameter(piece, name, value) && name == "boundary") boundary = value;
  });
  if (!form || !boundary || boundary->empty() || boundary->size() > 70) return std::nullopt;
  return boundary;
}

MultipartReader::MultipartReader(std::string boundary, Handler& handler)
    : delimiter_("\r\n--" + boundary), handler_(handler), pending_("\r\n") {}

bool MultipartReader::Feed(std::string_view bytes) {
  if (step_ == Step::Failed) return false;
  if (step_ == Step::Epilogue) return true;
  pending_.append(bytes);
  if (!Run()) step_ = Step::Failed;
  return step_ != Step::Failed;
}

bool MultipartReader::ParseHeaders(std::string_view block) {
  PartHeaders headers;
  bool disposition = false;
  while (!block.empty()) {
    std::size_t end = block.find("\r\n");
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 2);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    if (Lower(Trim(line.substr(0, colon))) != "content-disposition") continue;
    bool first = true;
    SplitParameters(line.substr(colon + 1), [&](std::string_view piece) {
      if (first) {
        disposition = Lower(piece) == "form-data";
        first = false;
        return;
      }
      std::string name, value;
      if (!Parameter(piece, name, value)) return;
      if (name == "name") headers.name = value;
      if (name == "filename") headers.fileName = value;
    });
  }
  return disposition && handler_.OnPartBegin(headers);
}

bool MultipartReader::Run() {
  for (;;) {
    switch (step_) {
      case Step::Preamble:
      case Step::Data: {
        const std::size_t at = pending_.find(delimiter_);
        if (at == std::string::npos) {
          // Keep what could be the start of a delimiter split across two pieces.
          const std::size_t keep = std::min(pending_.size(), delimiter_.size() - 1);
          const std::size_t give = pending_.size() - keep;
          if (step_ == Step::Data && give > 0 &&
              !handler_.OnPartData(std::string_view(pending_).substr(0, give)))
            return false;
          pending_.erase(0, give);
          return true;
        }
        if (step_ == Step::Data) {
          if (at > 0 && !handler_.OnPartData(std::string_view(pending_).substr(0, at)))
            return false;
          if (!handler_.OnPartEnd()) return false;
        }
        pending_.erase(0, at + delimiter_.size());
        step_ = Step::AfterDelimiter;
        break;
      }
      case Step::AfterDelimiter: {
        if (pending_.size() < 2) return true;
        if (pending_.compare(0, 2, "--") == 0) {
          step_ = Step::Epilogue;
          pending_.clear();
          return true;
        }
        // Transport padding (spaces, tabs) may come before the line break.
        std::size_t i = 0;
        while (i < pending_.size() && (pending_[i] == ' ' || pending_[i] == '\t')) ++i;
        if (i + 2 > pending_.size()) return i < 64;
        if (pending_.compare(i, 2, "\r\n") != 0) return false;
        pending_.erase(0, i + 2);
        step_ = Step::Headers;
        break;
      }
      case Step::Headers: {
        std::size_t end = std::string::npos;
        std::size_t skip = 0;
        if (pending_.compare(0, 2, "\r\n") == 0) {
          end = 0;  // a part without headers
          skip = 2;
        } else if (std::size_t at = pending_.find("\r\n\r\n"); at != std::string::npos) {
          end = at;
          skip = 4;
        }
        if (end == std::string::npos) return pending_.size() <= kMaxPartHeaders;
        if (end > kMaxPartHeaders) return false;
        if (!ParseHeaders(std::string_view(pending_).substr(0, end))) return false;
        // The part's bytes begin here; the virtual line break before the delimiter is
        // part of the delimiter, so the search goes on in the same buffer.
        pending_.erase(0, end + skip);
        step_ = Step::Data;
        break;
      }
      case Step::Epilogue:
        pending_.clear();
        return true;
      case Step::Failed:
        return false;
    }
  }
}
