// The desktop's share sheet: a shared picture and its text are saved side by side in the
// user's pictures folder, under "Tessaro/", and that folder is then opened with the
// desktop's opener (xdg-open, started with an argument vector, never through a shell), so
// the person can pass them on with whatever they use. Without an opener the log says where
// they were saved.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ShareSheet {
 public:
  struct Request {
    std::filesystem::path file;  // the picture to attach; may be empty
    std::string subject;
    std::string text;
  };
  struct Result {
    bool saved = false;              // picture (if any) and text are in the folder
    bool opened = false;             // the opener was started
    std::filesystem::path folder;    // <pictures>/Tessaro
    std::filesystem::path picture;   // the saved copy of the picture; empty without one
    std::filesystem::path textFile;  // the subject and the text
    std::string error;
  };
  // Starts a program with its arguments; false with `error` when it cannot be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

  static Result Share(const Request& request);

  // $XDG_PICTURES_DIR, else the pictures entry of user-dirs.dirs, else ~/Pictures.
  static std::filesystem::path PicturesFolder();

  // Tests replace the launcher so nothing is started; none restores the real one, which
  // looks the program up on PATH and spawns it without waiting for it.
  static void SetLauncher(Launcher launcher);
  static bool SpawnDetached(const std::vector<std::string>& argv, std::string& error);
};

}  // namespace engine
