/*
 * Collects problems in the order they are reported and turns each into one line of text. Format
 * builds that line for both Print and Mentions, so changing its wording also changes what Mentions
 * can match.
 */
#include "problem_list.h"

namespace contentgen {

void ProblemList::Error(std::string file, std::string entry, std::string reason) {
  problems_.push_back({true, std::move(file), std::move(entry), std::move(reason)});
}

void ProblemList::Warning(std::string file, std::string entry, std::string reason) {
  problems_.push_back({false, std::move(file), std::move(entry), std::move(reason)});
}

int ProblemList::errorCount() const {
  int n = 0;
  for (const auto& p : problems_) n += p.error ? 1 : 0;
  return n;
}

int ProblemList::warningCount() const { return static_cast<int>(problems_.size()) - errorCount(); }

bool ProblemList::Mentions(const std::vector<std::string>& fragments) const {
  for (const auto& p : problems_) {
    const std::string line = Format(p);
    bool all = true;
    // The fragments must all occur in the same problem's line; with no fragments the first problem
    // matches, while an empty problem list gives false.
    for (const auto& f : fragments) all = all && line.find(f) != std::string::npos;
    if (all) return true;
  }
  return false;
}

std::string ProblemList::Format(const Problem& p) {
  std::string line = p.error ? "error: " : "warning: ";
  line += p.file;
  if (!p.entry.empty()) line += ": " + p.entry;
  line += ": " + p.reason;
  return line;
}

void ProblemList::Print(std::ostream& out) const {
  for (const auto& p : problems_) out << Format(p) << "\n";
}

}  // namespace contentgen
