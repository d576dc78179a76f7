// A self-signed certificate for 127.0.0.1 and localhost, made with OpenSSL for a TLS test
// and written as PEM files: the certificate (also the CA file a client trusts) and its key.
#pragma once

#include <filesystem>
#include <string>

namespace test {

struct SelfSignedCertificate {
  std::filesystem::path cert;
  std::filesystem::path key;

  // Writes cert.pem and key.pem into `folder`; false with `error` on failure.
  bool Create(const std::filesystem::path& folder, std::string& error);
};

}  // namespace test
