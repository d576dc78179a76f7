// What the content check found: each problem names the file, the entry in it and the
// reason, so whoever edits the data can go straight to it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace contentgen {

class ProblemList {
 public:
  struct Problem {
    bool error = true;  // false: a warning, which does not fail the check
    std::string file;   // relative to the repository ("data/languages/PL.json")
    std::string entry;  // where in the file ("grupyWyrazow[2].words[4] \"cat|KOT\"")
    std::string reason;
  };

  void Error(std::string file, std::string entry, std::string reason);
  void Warning(std::string file, std::string entry, std::string reason);

  const std::vector<Problem>& problems() const { return problems_; }
  int errorCount() const;
  int warningCount() const;
  bool HasErrors() const { return errorCount() > 0; }
  // True when some problem's text holds all the fragments (tests ask this).
  bool Mentions(const std::vector<std::string>& fragments) const;

  // One line per problem: "error: <file>: <entry>: <reason>".
  void Print(std::ostream& out) const;
  static std::string Format(const Problem& p);

 private:
  std::vector<Problem> problems_;
};

}  // namespace contentgen
