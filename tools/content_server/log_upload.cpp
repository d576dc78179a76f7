/*
 * Receives one form upload piece by piece. Feed passes the bytes to the multipart reader, which
 * calls back OnPartBegin, OnPartData and OnPartEnd; these collect "co" and write the log to the
 * store's temporary file. A status other than 200 in answer_ marks a refusal and stops further
 * feeding. Finish must come last, as only it commits.
 */
#include "content_server/log_upload.h"

#include "content_server/content_name.h"

LogUpload::LogUpload(UploadStore& store, std::string boundary)
    : store_(store), reader_(std::move(boundary), *this) {}

bool LogUpload::Refuse(int status, std::string why) {
  answer_ = {status, std::move(why)};
  return false;
}

bool LogUpload::Feed(std::string_view bytes) {
  if (answer_.status != 200) return false;
  if (reader_.Feed(bytes)) return true;
  // A status still at 200 means the reader itself gave up; otherwise a callback has refused, and
  // its more exact answer stays.
  if (answer_.status == 200) answer_ = {400, "Bad Request: not a well-formed form"};
  return false;
}

bool LogUpload::OnPartBegin(const MultipartReader::PartHeaders& headers) {
  part_ = Part::Other;
  if (headers.name == "co" && !headers.fileName) {
    part_ = Part::Co;
    // The value may arrive in several pieces, so it is appended to; a repeated "co" starts afresh,
    // while a second log is read past.
    co_.clear();
  } else if (headers.name == "s" && headers.fileName && !haveLog_) {
    if (!ContentName::IsPlain(*headers.fileName))
      return Refuse(400, "Bad Request: not a plain file name");
    part_ = Part::Log;
    fileName_ = *headers.fileName;
  }
  return true;
}

bool LogUpload::OnPartData(std::string_view bytes) {
  switch (part_) {
    case Part::Co:
      if (co_.size() + bytes.size() > kMaxCo) return Refuse(400, "Bad Request: unknown form");
      co_.append(bytes);
      return true;
    case Part::Log:
      switch (store_.Write(temp_, bytes)) {
        case UploadStore::Result::Ok:
          return true;
        case UploadStore::Result::Full:
          return Refuse(507, "Insufficient Storage: the uploads folder is full");
        case UploadStore::Result::Failed:
          return Refuse(500, "Internal Server Error: cannot store the upload");
      }
      return false;
    default:
      return true;  // parts the game does not send are read past
  }
}

bool LogUpload::OnPartEnd() {
  if (part_ == Part::Log) haveLog_ = true;
  part_ = Part::None;
  return true;
}

LogUpload::Answer LogUpload::Finish() {
  if (answer_.status != 200) return answer_;
  if (!reader_.complete()) return answer_ = {400, "Bad Request: not a well-formed form"};
  // Checked only now because the parts may come in either order, the file before "co" included.
  if (co_ != "log") return answer_ = {400, "Bad Request: unknown form"};
  if (!haveLog_) return answer_ = {400, "Bad Request: no file part"};
  switch (store_.Commit(temp_, fileName_)) {
    case UploadStore::Result::Ok:
      return answer_ = {200, "OK"};
    case UploadStore::Result::Full:
      return answer_ = {507, "Insufficient Storage: the uploads folder is full"};
    case UploadStore::Result::Failed:
      break;
  }
  return answer_ = {500, "Internal Server Error: cannot store the upload"};
}
