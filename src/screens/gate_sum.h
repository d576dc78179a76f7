// The parental gate's way for a grown-up at a keyboard: a sum of two three-digit numbers
// whose four-digit answer is typed. A wrong answer brings a new sum; after kTries wrong
// answers the gate gives up (it closes, unsolved), so a child pressing keys at random
// has about three chances in ten thousand each time the gate comes up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

class GateSum {
 public:
  static constexpr int kTries = 3;
  static constexpr std::size_t kDigits = 4;  // of every answer
  enum class Result { Typing, Solved, Wrong, GaveUp };

  explicit GateSum(std::uint32_t seed = std::random_device{}());

  // A fresh sum and all tries back, as when the gate comes up.
  void Reset();
  // One digit key (0 to 9); the answer is checked when it has its kDigits digits.
  Result Digit(int digit);
  // Takes back the last digit typed.
  void Erase();

  // "647 + 558 = 12" while the answer is being typed.
  std::string Shown() const;
  int answer() const { return a_ + b_; }
  int triesLeft() const { return kTries - wrong_; }

 private:
  void NewSum();
  std::mt19937 random_;
  int a_ = 0, b_ = 0;
  std::string typed_;
  int wrong_ = 0;
};
