// Saves generation after generation of preferences until it is killed.
// Usage: store_crash_child <database file>
// Writes "open\n" once the store is open, then "saved <generation>\n" after every save
// that returned, on standard output (the test's pipe), unbuffered so a kill loses nothing
// that was reported.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "child/crash_generation.h"
#include "platform/store/preference_store.h"

namespace {
void Report(const std::string& line) {
  std::size_t written = 0;
  while (written < line.size()) {
    ssize_t n = write(STDOUT_FILENO, line.data() + written, line.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
    return 2;
  }
  namespace cg = crash_generation;
  engine::PreferenceStore store(argv[1]);
  int generation = store.GetInt(cg::kGenerationKey).value_or(0);
  Report("open\n");
  for (;;) {
    ++generation;
    for (int i = 0; i < cg::kKeyCount; ++i) store.SetInt(cg::Key(i), cg::Value(generation, i));
    store.SetString(cg::kLabelKey, cg::Label(generation));
    store.SetBool(cg::kOddKey, generation % 2 == 1);
    store.SetInt(cg::kGenerationKey, generation);
    if (engine::PreferenceStore::SaveResult result = store.Save(); !result) {
      Report("failed " + result.error + "\n");
      return 1;
    }
    Report("saved " + std::to_string(generation) + "\n");
  }
}
