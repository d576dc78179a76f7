/*
 * Builds HTTP requests as plain strings and sends them unaltered over a fresh loopback connection.
 * The chunked form is made from the multipart form by swapping its length header for chunks, so
 * both carry the same body. The builders ask the server to close, which is what ends the reading
 * in SendRaw; the status stays 0 unless a complete HTTP/1.1 head came back.
 */
#include "raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

RawResponse SendRaw(int port, const std::string& request) {
  RawResponse response;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Ten seconds without data end the read loop, so a request the server never finishes answering
  // cannot hang the test.
  timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return response;
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer (413) and close before taking it all
    sent += static_cast<std::size_t>(n);
  }
  std::string all;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
    all.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  const std::size_t headEnd = all.find("\r\n\r\n");
  if (all.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return response;
  response.status = std::atoi(all.c_str() + 9);
  response.head = all.substr(0, headEnd);
  response.body = all.substr(headEnd + 4);
  return response;
}

std::string RawGet(const std::string& path) {
  return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string RawPost(const std::string& path, const std::vector<FormPart>& parts) {
  const std::string boundary = "----TessaroTestBoundary7f3a";
  std::string body;
  for (const FormPart& p : parts) {
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + "\"";
    if (!p.fileName.empty())
      body += "; filename=\"" + p.fileName + "\"\r\nContent-Type: text/plain; charset=utf-8";
    body += "\r\n\r\n" + p.body + "\r\n";
  }
  body += "--" + boundary + "--\r\n";
  return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
         "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n" +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string RawChunkedPost(const std::string& path, const std::vector<FormPart>& parts,
                           std::size_t chunkSize) {
  const std::string plain = RawPost(path, parts);
  const std::size_t headEnd = plain.find("\r\n\r\n");
  // Keeps the CRLF that ends the last header (+2), so another header line can follow.
  std::string head = plain.substr(0, headEnd + 2);
  const std::size_t length = head.find("Content-Length: ");
  head.erase(length, head.find("\r\n", length) + 2 - length);
  head += "Transfer-Encoding: chunked\r\n\r\n";
  const std::string body = plain.substr(headEnd + 4);
  // chunkSize must be above 0, or `at` would never advance. The last chunk may be shorter.
  for (std::size_t at = 0; at < body.size(); at += chunkSize) {
    const std::string chunk = body.substr(at, chunkSize);
    char size[32];
    // The size is hexadecimal: 26 bytes are announced as "1a".
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    head += size + chunk + "\r\n";
  }
  // A chunk of size 0 ends the body.
  return head + "0\r\n\r\n";
}
