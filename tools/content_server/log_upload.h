// One log upload being received: the form "co" = "log" with the file part "s", read as
// it arrives. The file's bytes go to the uploads folder's unnamed file at once (never
// into memory); the form is checked as a whole at its end and only then is the log
// appended to <uploads>/<file name>.
#pragma once

#include <string>
#include <string_view>

#include "content_server/multipart_reader.h"
#include "content_server/upload_store.h"

class LogUpload : private MultipartReader::Handler {
 public:
  struct Answer {
    int status;
    std::string why;
  };

  LogUpload(UploadStore& store, std::string boundary);
  // False once the upload is refused; answer() then tells why.
  bool Feed(std::string_view bytes);
  // After the whole body: checks the form and stores the log.
  Answer Finish();
  const Answer& answer() const { return answer_; }

 private:
  enum class Part { None, Co, Log, Other };
  static constexpr std::size_t kMaxCo = 64;  // bytes of the "co" value kept

  bool OnPartBegin(const MultipartReader::PartHeaders& headers) override;
  bool OnPartData(std::string_view bytes) override;
  bool OnPartEnd() override;
  bool Refuse(int status, std::string why);

  UploadStore& store_;
  MultipartReader reader_;
  UploadStore::Temp temp_;
  Part part_ = Part::None;
  std::string co_;
  bool haveLog_ = false;
  std::string fileName_;
  Answer answer_{200, "OK"};
};
