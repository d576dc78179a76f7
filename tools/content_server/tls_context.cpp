/*
 * Builds the OpenSSL context that holds the server's certificate, key and protocol choices. Load
 * is called once per object and its result decides whether get() may be used: after a failure the
 * context can still be non-null, and the destructor frees it.
 */
#include "content_server/tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

// Offered "h2" and "http/1.1", a client gets "http/1.1": the server speaks nothing else.
int SelectHttp11(SSL*, const unsigned char** out, unsigned char* outLength, const unsigned char* in,
                 unsigned int inLength, void*) {
  // ALPN's wire form: a length byte, 8, then the name. It is static because the selected pointer
  // may point into it after the return.
  static const unsigned char kHttp11[] = {8, 'h', 't', 't', 'p', '/', '1', '.', '1'};
  unsigned char* selected = nullptr;
  if (SSL_select_next_proto(&selected, outLength, kHttp11, sizeof kHttp11, in, inLength) !=
      OPENSSL_NPN_NEGOTIATED)
    return SSL_TLSEXT_ERR_NOACK;
  *out = selected;
  return SSL_TLSEXT_ERR_OK;
}

}  // namespace

TlsContext::~TlsContext() {
  if (ctx_) SSL_CTX_free(ctx_);
}

bool TlsContext::Load(const std::filesystem::path& cert, const std::filesystem::path& key,
                      std::string& error) {
  ctx_ = SSL_CTX_new(TLS_server_method());
  // The chain stops at the first failure; the last check needs both certificate and key loaded.
  const bool ok = ctx_ && SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION) == 1 &&
                  SSL_CTX_use_certificate_chain_file(ctx_, cert.c_str()) == 1 &&
                  SSL_CTX_use_PrivateKey_file(ctx_, key.c_str(), SSL_FILETYPE_PEM) == 1 &&
                  SSL_CTX_check_private_key(ctx_) == 1;
  // Errors left in this thread's OpenSSL queue could be mistaken for those of a later TLS call.
  ERR_clear_error();
  if (!ok) {
    error = "cannot use the certificate " + cert.string() + " with the key " + key.string();
    return false;
  }
  // Writes may end part way and be taken up again from a buffer that has moved.
  SSL_CTX_set_mode(ctx_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER |
                             SSL_MODE_RELEASE_BUFFERS);
  SSL_CTX_set_options(ctx_, SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_alpn_select_cb(ctx_, SelectHttp11, nullptr);
  return true;
}
