/*
 * Runs nginx as a child process: Start picks a free loopback port, writes a whole configuration
 * into the given folder, spawns nginx on it and polls until a connection gets through. When Start
 * returns false, pid_ is back at -1, so a later Stop or the destructor has nothing to do. One
 * object holds one child, so a running one needs Stop before the next Start.
 */
#include "server/nginx_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "support/child_process.h"

extern char** environ;

namespace {

// A port free at this moment (nginx binds it a moment later).
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still 0 here, which asks the kernel to choose a port; getsockname then reads back
  // the choice.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A bare TCP connect as the readiness probe: it succeeds once something listens on the port, and
// sends no request.
bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

NginxProcess::~NginxProcess() { Stop(); }

bool NginxProcess::Start(const std::filesystem::path& root, const std::filesystem::path& folder,
                         int workers, std::string& error) {
  // Makes `folder` as well as its temp folder; opening the configuration file would not create
  // them.
  std::filesystem::create_directories(folder / "temp");
  port_ = FreePort();
  // As close to the content server as nginx goes: files straight from the page cache,
  // the same timeouts, an access log line per request, no compression.
  std::ofstream(folder / "nginx.conf")
      << "daemon off;\n"
      << "master_process on;\n"
      << "worker_processes " << workers << ";\n"
      << "pid " << (folder / "nginx.pid").string() << ";\n"
      << "error_log " << (folder / "error.log").string() << " warn;\n"
      << "events { worker_connections 4096; }\n"
      << "http {\n"
      << "  access_log " << (folder / "access.log").string() << ";\n"
      << "  client_body_temp_path " << (folder / "temp").string() << ";\n"
      << "  proxy_temp_path " << (folder / "temp").string() << ";\n"
      << "  fastcgi_temp_path " << (folder / "temp").string() << ";\n"
      << "  uwsgi_temp_path " << (folder / "temp").string() << ";\n"
      << "  scgi_temp_path " << (folder / "temp").string() << ";\n"
      << "  sendfile on;\n"
      << "  tcp_nodelay on;\n"
      << "  keepalive_timeout 5s;\n"
      << "  client_header_timeout 10s;\n"
      << "  client_body_timeout 10s;\n"
      << "  send_timeout 10s;\n"
      << "  server {\n"
      << "    listen 127.0.0.1:" << port_ << " backlog=4096;\n"
      << "    location /Tessaro/ {\n"
      << "      alias " << root.string() << "/;\n"
      << "      autoindex off;\n"
      << "      types { text/plain manifest; }\n"
      << "      default_type application/octet-stream;\n"
      << "    }\n"
      << "  }\n"
      << "}\n";
  // -e names the error log on the command line too, so a complaint about the configuration itself
  // lands in the file read back below.
  std::vector<std::string> args = {"nginx",
                                   "-p",
                                   folder.string(),
                                   "-c",
                                   (folder / "nginx.conf").string(),
                                   "-e",
                                   (folder / "error.log").string()};
  // These pointers reach into the strings of `args`, which must stay unchanged until the spawn;
  // the null ends the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // With "daemon off" the spawned process stays the nginx master, so pid_ is the process to wait
  // for and to stop.
  if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, argv.data(), environ) != 0) {
    pid_ = -1;
    error = "cannot run nginx (scripts/setup installs it)";
    return false;
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (Accepts(port_)) return true;
    int status = 0;
    // WNOHANG gives 0 while nginx runs and its pid once it has ended. That call also reaps it, so
    // pid_ is cleared lest Stop signal a number the system may have reused.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      std::ifstream log(folder / "error.log");
      error = "nginx ended at once: " +
              std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  error = "nginx did not start listening";
  // The child is still running at this point, unlike in the failures above.
  Stop();
  return false;
}

void NginxProcess::Stop() {
  if (pid_ <= 0) return;
  // SIGQUIT: nginx's graceful stop; its workers end with the master.
  test::StopChild(pid_, SIGQUIT, std::chrono::seconds(10));
  pid_ = -1;
}
