// What the crash child writes in one save, shared with the test that checks the file
// after killing it: every key of generation g holds a value only that generation writes.
#pragma once

#include <string>

namespace crash_generation {

constexpr int kKeyCount = 200;
constexpr const char* kGenerationKey = "generation";
constexpr const char* kLabelKey = "label";
constexpr const char* kOddKey = "odd";

inline std::string Key(int index) { return "key-" + std::to_string(index); }
inline int Value(int generation, int index) { return generation * 1000 + index; }
inline std::string Label(int generation) { return "generation " + std::to_string(generation); }

}  // namespace crash_generation
