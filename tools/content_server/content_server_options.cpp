/*
 * Turns the command line into a ContentServerOptions, or into nothing and an error. Parse walks
 * the arguments once, each option but help followed by its value, and leaves numbers, the listen
 * address and the prefix to the small parsers. The first bad argument ends the walk and discards
 * what was read. Rules that span options are checked after the walk, so their order is free; a
 * repeated option keeps its last value.
 */
#include "content_server/content_server_options.h"

#include <charconv>
#include <system_error>

#include "content_server/content_name.h"

namespace {

// Takes the whole text or nothing: "12x" stops short of the end, "-1" is no unsigned number, and a
// value past 64 bits comes back as an error. `out` may have changed even on failure, as "12x"
// leaves 12 in it.
bool ParseNumber(const std::string& text, std::uint64_t& out) {
  if (text.empty()) return false;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

// "HOST:PORT" or "[IPV6]:PORT".
bool ParseListen(const std::string& text, std::string& host, int& port) {
  // The last colon parts host from port, so the colons of an IPv6 address stay in the host:
  // "[::1]:8080" gives "[::1]" and "8080".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  // The brackets belong to the notation, not to the address: getaddrinfo wants the bare "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  std::uint64_t p = 0;
  // 0 passes, as it asks for any free port.
  if (!ParseNumber(text.substr(colon + 1), p) || p > 65535) return false;
  port = static_cast<int>(p);
  return !host.empty();
}

// "/Tessaro" or "/Tessaro/IOS": plain names joined by '/', no trailing '/'.
bool ParsePrefix(std::string text, std::string& out) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text.empty() || text.front() != '/') return false;
  // A bare "/" becomes the empty prefix, so that joining it with "/<name>" does not double the
  // slash.
  if (text == "/") {
    out.clear();
    return true;
  }
  std::size_t start = 1;
  // In "/Tessaro/IOS" (12 characters) the first name is 1 to 8, the next 9 to 12, and start = 13
  // ends the loop. In "/a//b" the second name is empty, which IsPlain refuses.
  while (start <= text.size()) {
    std::size_t end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    if (!ContentName::IsPlain(std::string_view(text).substr(start, end - start))) return false;
    start = end + 1;
  }
  out = text;
  return true;
}

}  // namespace

std::optional<ContentServerOptions> ContentServerOptions::Parse(
    const std::vector<std::string>& args, std::string& error) {
  ContentServerOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Returns before the required options are checked, so help works alone; an error in an earlier
    // argument still comes first.
    if (a == "--help" || a == "-h") {
      o.help = true;
      return o;
    }
    // A new option has to be added here and as a branch below: the last branch takes whatever is
    // left for one of the three counts.
    const bool takesValue = a == "--root" || a == "--uploads" || a == "--listen" ||
                            a == "--prefix" || a == "--max-upload" || a == "--cert" ||
                            a == "--key" || a == "--timeout" || a == "--uploads-quota" ||
                            a == "--max-connections" || a == "--max-client-connections" ||
                            a == "--workers";
    if (!takesValue) {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return std::nullopt;
    }
    // The next argument is the value whatever it looks like: "--root --help" names a folder
    // "--help".
    const std::string& v = args[++i];
    if (a == "--root") {
      o.root = v;
    } else if (a == "--uploads") {
      o.uploads = v;
    } else if (a == "--listen") {
      if (!ParseListen(v, o.host, o.port)) {
        error = "--listen takes HOST:PORT, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--prefix") {
      if (!ParsePrefix(v, o.prefix)) {
        error = "--prefix takes a path such as /Tessaro, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--max-upload") {
      // Writing straight into `o` is fine even when the value is refused, since `o` is then never
      // returned.
      if (!ParseNumber(v, o.maxUpload) || o.maxUpload == 0) {
        error = "--max-upload takes a positive number of bytes, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--cert") {
      o.cert = v;
    } else if (a == "--key") {
      o.key = v;
    } else if (a == "--timeout") {
      std::uint64_t seconds = 0;
      if (!ParseNumber(v, seconds) || seconds == 0 || seconds > 3600) {
        error = "--timeout takes seconds between 1 and 3600, not '" + v + "'";
        return std::nullopt;
      }
      o.timeoutSeconds = static_cast<int>(seconds);
    } else if (a == "--uploads-quota") {
      if (!ParseNumber(v, o.uploadsQuota) || o.uploadsQuota == 0) {
        error = "--uploads-quota takes a positive number of bytes, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      std::uint64_t n = 0;
      // The caps also keep the casts below in range: 64 fits an int and 1000000 a size_t.
      const std::uint64_t most = a == "--workers" ? 64 : 1000000;
      if (!ParseNumber(v, n) || n == 0 || n > most) {
        error = a + " takes a number between 1 and " + std::to_string(most) + ", not '" + v + "'";
        return std::nullopt;
      }
      if (a == "--max-connections") o.maxConnections = static_cast<std::size_t>(n);
      if (a == "--max-client-connections") o.maxClientConnections = static_cast<std::size_t>(n);
      if (a == "--workers") o.workers = static_cast<int>(n);
    }
  }
  if (o.root.empty() || o.uploads.empty()) {
    error = "--root and --uploads are required";
    return std::nullopt;
  }
  // True when exactly one is given. tls() looks at the certificate alone and relies on this to
  // know that there is a key too.
  if (o.cert.empty() != o.key.empty()) {
    error = "--cert and --key go together";
    return std::nullopt;
  }
  std::error_code ec;
  // With an error_code, a missing or unreadable folder gives false here instead of an exception.
  if (!std::filesystem::is_directory(o.root, ec)) {
    error = "--root " + o.root.string() + " is not a folder";
    return std::nullopt;
  }
  return o;
}

const char* ContentServerOptions::Usage() {
  // The defaults in this text are typed by hand and must follow the header: 16777216 is
  // maxUpload's 16 << 20, and 1073741824 is uploadsQuota's 1 << 30.
  return "usage: tessaro-content-server --root DIR --uploads DIR [options]\n"
         "\n"
         "Serves the game's asset bundles and their manifests from DIR and takes the game's\n"
         "log uploads.\n"
         "\n"
         "  GET  <prefix>/<name>            the file DIR/<name> (a bundle or <bundle>.manifest)\n"
         "  POST <prefix>/php/tessaro.php   a multipart form with \"co\" = \"log\" and a file "
         "part\n"
         "                                  \"s\"; its text is appended to <uploads>/<file name>\n"
         "\n"
         "Only plain file names are served or written: a name with a path separator, \"..\",\n"
         "a control character or more than 255 bytes is refused with 400. Folders are never\n"
         "listed.\n"
         "\n"
         "options:\n"
         "  --root DIR            folder of bundles and manifests (required)\n"
         "  --uploads DIR         folder for uploaded logs, created when missing (required)\n"
         "  --listen HOST:PORT    address to listen on (default 127.0.0.1:8443 with TLS,\n"
         "                        127.0.0.1:8080 without; port 0 picks a free one)\n"
         "  --prefix PATH         path in front of every name (default /Tessaro)\n"
         "  --max-upload BYTES    largest request body taken, however it is sent (default\n"
         "                        16777216); larger uploads are refused with 413\n"
         "  --uploads-quota BYTES most the uploads folder may hold in all (default\n"
         "                        1073741824); past it uploads are refused with 507\n"
         "  --cert FILE --key FILE  serve HTTPS with this PEM certificate and key\n"
         "  --timeout SECONDS     time allowed for a request's head, then for its body,\n"
         "                        however slowly it trickles in; and for an answer that\n"
         "                        stops moving (default 10)\n"
         "  --max-connections N   connections open at once (default 1024); past it 503\n"
         "  --max-client-connections N\n"
         "                        connections open at once from one address (default\n"
         "                        128); past it 429\n"
         "  --workers N           event-loop threads (default: one per core, at most 4)\n"
         "  --help                this text\n"
         "\n"
         "Each request is logged on standard output as one line. The first line printed\n"
         "is \"listening on <base address>\".\n";
}
