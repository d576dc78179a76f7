// A multipart/form-data body read as it arrives: each part's headers, then its bytes in
// pieces, without holding the body in memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class MultipartReader {
 public:
  struct PartHeaders {
    std::string name;                     // Content-Disposition's name
    std::optional<std::string> fileName;  // its filename, for a file part
  };
  class Handler {
   public:
    virtual ~Handler() = default;
    // Each returns false to stop the reading (the handler has refused the form).
    virtual bool OnPartBegin(const PartHeaders& headers) = 0;
    virtual bool OnPartData(std::string_view bytes) = 0;
    virtual bool OnPartEnd() = 0;
  };

  static constexpr std::size_t kMaxPartHeaders = 8 * 1024;

  // The boundary of a "multipart/form-data; boundary=..." content type, or nothing.
  static std::optional<std::string> BoundaryOf(std::string_view contentType);

  MultipartReader(std::string boundary, Handler& handler);
  // False once the body is found malformed or the handler refused it.
  bool Feed(std::string_view bytes);
  // Whether the closing delimiter has been read.
  bool complete() const { return step_ == Step::Epilogue; }

 private:
  enum class Step { Preamble, AfterDelimiter, Headers, Data, Epilogue, Failed };
  bool Run();
  bool ParseHeaders(std::string_view block);

  std::string delimiter_;  // "\r\n--" + boundary
  Handler& handler_;
  std::string pending_;
  Step step_ = Step::Preamble;
};
