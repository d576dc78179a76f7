// The parts of a multipart/form-data body, in order: data parts (a name and a value) and
// file parts (a name, the file's bytes, its file name and its content type).
#pragma once

#include <string>
#include <vector>

namespace engine {

class MultipartForm {
 public:
  struct Part {
    std::string name;
    std::string body;
    std::string fileName;     // empty for a data part
    std::string contentType;  // empty for a data part
    bool isFile = false;
  };

  void AddData(std::string name, std::string value);
  void AddFile(std::string name, std::string contents, std::string fileName,
               std::string contentType = "application/octet-stream");

  const std::vector<Part>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }

 private:
  std::vector<Part> parts_;
};

}  // namespace engine
