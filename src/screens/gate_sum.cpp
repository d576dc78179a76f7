/*
 * Poses an addition sum, gathers the typed digits and judges them at the fourth, drawing a new sum
 * after a miss until the tries run out.
 */
#include "screens/gate_sum.h"

GateSum::GateSum(std::uint32_t seed) : random_(seed) { Reset(); }

void GateSum::Reset() {
  wrong_ = 0;
  NewSum();
}

void GateSum::NewSum() {
  // Both from 500 to 899: the answer always has four digits (1000 to 1798).
  std::uniform_int_distribution<int> three(500, 899);
  a_ = three(random_);
  b_ = three(random_);
  typed_.clear();
}

GateSum::Result GateSum::Digit(int digit) {
  // After the third miss further digits are ignored until Reset, so GaveUp is reported once.
  if (digit < 0 || digit > 9 || wrong_ >= kTries) return Result::Typing;
  typed_ += static_cast<char>('0' + digit);
  if (typed_.size() < kDigits) return Result::Typing;
  if (std::stoi(typed_) == answer()) return Result::Solved;
  ++wrong_;
  if (wrong_ >= kTries) return Result::GaveUp;
  NewSum();
  return Result::Wrong;
}

void GateSum::Erase() {
  if (!typed_.empty()) typed_.pop_back();
}

std::string GateSum::Shown() const {
  return std::to_string(a_) + " + " + std::to_string(b_) + " = " + typed_;
}
