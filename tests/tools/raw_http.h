// HTTP by hand, byte for byte, so a test can send what no well-behaved client would:
// NUL bytes and slashes in names, oversized fields, half requests.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct RawResponse {
  int status = 0;  // 0: no answer
  std::string head;
  std::string body;
};

// Sends `request` to 127.0.0.1:port and reads until the server closes.
RawResponse SendRaw(int port, const std::string& request);
std::string RawGet(const std::string& path);

struct FormPart {
  std::string name;
  std::string body;
  std::string fileName;  // empty: a data part
};
// A POST of a multipart form to `path`.
std::string RawPost(const std::string& path, const std::vector<FormPart>& parts);
// The same form sent with Transfer-Encoding: chunked, in chunks of `chunkSize` bytes.
std::string RawChunkedPost(const std::string& path, const std::vector<FormPart>& parts,
                           std::size_t chunkSize);
