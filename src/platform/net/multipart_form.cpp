/*
 * Appends data and file parts to one list in call order, moving the strings in; parts with the
 * same name are all kept.
 */
#include "platform/net/multipart_form.h"

namespace engine {

void MultipartForm::AddData(std::string name, std::string value) {
  parts_.push_back({std::move(name), std::move(value), {}, {}, false});
}

void MultipartForm::AddFile(std::string name, std::string contents, std::string fileName,
                            std::string contentType) {
  parts_.push_back(
      {std::move(name), std::move(contents), std::move(fileName), std::move(contentType), true});
}

}  // namespace engine
