/*
 * Makes a new P-256 key, builds a certificate that names itself as issuer, signs it with that same
 * key and writes both as PEM files. Fields and extensions have to be in place before signing,
 * because the signature covers them. Both paths are set just before the files are opened, so they
 * are filled in even when writing fails.
 */
#include "support/self_signed_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace test {

namespace {

template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  // The certificate stands as both issuer and subject, since it signs itself.
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (!ext) return false;
  // X509_add_ext stores a copy, so `ext` is freed here whether or not that worked; -1 appends it
  // at the end.
  const bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

}  // namespace

bool SelfSignedCertificate::Create(const std::filesystem::path& folder, std::string& error) {
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  Owned<X509, X509_free> x509(X509_new());
  if (!key || !x509) {
    error = "cannot make a key";
    return false;
  }
  // X.509 counts versions from 0, so 2 means version 3, the one that allows extensions.
  X509_set_version(x509.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
  // Valid from an hour ago until a day from now, so a clock slightly behind still accepts it.
  X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
  X509_set_pubkey(x509.get(), key.get());
  X509_NAME* name = X509_get_subject_name(x509.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Tessaro test server"), -1, -1,
                             0);
  X509_set_issuer_name(x509.get(), name);
  if (!AddExtension(x509.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(x509.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
      !AddExtension(x509.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
      X509_sign(x509.get(), key.get(), EVP_sha256()) == 0) {
    error = "cannot sign the certificate";
    return false;
  }
  cert = folder / "cert.pem";
  // `this->` is needed because the local `key`, the OpenSSL object, hides the member.
  this->key = folder / "key.pem";
  std::FILE* c = std::fopen(cert.c_str(), "wb");
  std::FILE* k = std::fopen(this->key.c_str(), "wb");
  bool ok = c && k && PEM_write_X509(c, x509.get()) == 1 &&
            PEM_write_PrivateKey(k, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  if (c) std::fclose(c);
  if (k) std::fclose(k);
  if (!ok) error = "cannot write the certificate files into " + folder.string();
  return ok;
}

}  // namespace test
