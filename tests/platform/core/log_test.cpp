// The log stream: levels, stack traces, subscribers, and the composite formats the game
// writes its messages with.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace {

using engine::Debug;
using engine::LogEntry;
using engine::LogType;

// Subscribes for the lifetime of the object.
class Listener {
 public:
  // The callback captures this, so a Listener has to stay at one address while it is subscribed.
  // The tests keep it as a local variable and let the end of the scope drop the subscription.
  Listener() : token_(Debug::Subscribe([this](const LogEntry& e) { entries.push_back(e); })) {}
  // The body of a destructor runs before the members are destroyed, so the subscription ends while
  // entries is still alive.
  ~Listener() { Debug::Unsubscribe(token_); }
  std::vector<LogEntry> entries;

 private:
  // Declared after entries, so the vector is already constructed when the initializer subscribes a
  // callback that writes to it.
  std::uint64_t token_;
};

// One row per level. The write function hides which Debug call is made, so one test body serves
// all of them, and stackTrace tells whether the entry has to carry a trace.
struct LevelCase {
  const char* name;
  std::function<void(std::string_view, const engine::Object*)> write;
  LogType type;
  bool stackTrace;
};

class LogLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LogLevelTest, ReachesEverySubscriberWithItsLevel) {
  const LevelCase& c = GetParam();
  Listener first, second;
  engine::Node context("Kostka");
  c.write("a message", &context);
  // Two listeners each have to hold exactly one entry, which shows that the first subscriber does
  // not use the message up.
  for (const Listener* l : {&first, &second}) {
    ASSERT_EQ(l->entries.size(), 1u);
    const LogEntry& e = l->entries[0];
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(e.message, "a message");
    EXPECT_EQ(e.contextName, "Kostka");
    // Only the presence of a trace is compared, not its text: a plain Log must leave it empty and
    // the other levels must fill it.
    EXPECT_EQ(e.stackTrace.empty(), !c.stackTrace);
  }
}

// The lambdas take auto parameters because std::function already fixes the types. The last lambda
// turns the row name into a part of the test name, so names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogLevelTest,
    ::testing::Values(
        LevelCase{"Log", [](auto m, auto c) { Debug::Log(m, c); }, LogType::Log, false},
        LevelCase{"Warning", [](auto m, auto c) { Debug::LogWarning(m, c); }, LogType::Warning,
                  true},
        LevelCase{"Error", [](auto m, auto c) { Debug::LogError(m, c); }, LogType::Error, true},
        LevelCase{"Assert", [](auto m, auto c) { Debug::LogAssertion(m, c); }, LogType::Assert,
                  true},
        LevelCase{"Exception", [](auto m, auto c) { Debug::LogException(m, c); },
                  LogType::Exception, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogTest, FormattedMessagesKeepTheirLevel) {
  Listener listener;
  Debug::LogFormat("{0} letters", 5);
  Debug::LogWarningFormat("{0} missing", "A");
  Debug::LogErrorFormat("{0}/{1}", 1, 2);
  // ASSERT ends the test on a wrong count, because the indexing below would otherwise read past
  // the end of the vector.
  ASSERT_EQ(listener.entries.size(), 3u);
  EXPECT_EQ(listener.entries[0].message, "5 letters");
  EXPECT_EQ(listener.entries[0].type, LogType::Log);
  EXPECT_EQ(listener.entries[1].message, "A missing");
  EXPECT_EQ(listener.entries[1].type, LogType::Warning);
  EXPECT_EQ(listener.entries[2].message, "1/2");
  EXPECT_EQ(listener.entries[2].type, LogType::Error);
}

TEST(LogTest, AnUnsubscribedListenerHearsNothingMore) {
  std::vector<std::string> heard;
  // The callback holds heard by reference, so it must be unsubscribed before the vector goes out
  // of scope.
  const std::uint64_t token =
      Debug::Subscribe([&heard](const LogEntry& e) { heard.push_back(e.message); });
  Debug::Log("one");
  Debug::Unsubscribe(token);
  Debug::Log("two");
  EXPECT_EQ(heard, std::vector<std::string>{"one"});
}

// On "one" the first subscriber writes "first one", adds the late one and removes itself. The late
// one must not hear "one", and "two" must reach it alone.
TEST(LogTest, ASubscriberAddedOrRemovedDuringAMessageCountsFromTheNextOne) {
  std::vector<std::string> heard;
  // Zero means that the late subscriber has not been added yet, so the callback adds it at most
  // once.
  std::uint64_t late = 0;
  std::uint64_t self = 0;
  // The token is known only after Subscribe returns, so self is captured by reference and read
  // when the first message arrives.
  self = Debug::Subscribe([&](const LogEntry& e) {
    heard.push_back("first " + e.message);
    if (late == 0)
      late =
          Debug::Subscribe([&heard](const LogEntry& e) { heard.push_back("late " + e.message); });
    Debug::Unsubscribe(self);
  });
  Debug::Log("one");
  Debug::Log("two");
  Debug::Unsubscribe(late);
  EXPECT_EQ(heard, (std::vector<std::string>{"first one", "late two"}));
}

// --- formats ---

struct FormatCase {
  const char* name;
  std::string format;
  std::vector<std::string> args;
  std::string expected;
};

class FormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, FillsNumberedPlaceholders) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(engine::FormatList(c.format, c.args), c.expected);
}

// A placeholder that cannot be filled stays in the text as written: with two arguments "{2}"
// remains "{2}". A doubled brace becomes a single one and is not read again, so "{{0}} is {0}"
// with "a" gives "{0} is a". The huge index does not fit in 64 bits and must count as out of range
// instead of wrapping round to a valid one.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatTest,
    ::testing::Values(
        FormatCase{"InOrder", "{0} of {1}", {"3", "5"}, "3 of 5"},
        FormatCase{"OutOfOrder", "{1} before {0}", {"a", "b"}, "b before a"},
        FormatCase{"Repeated", "{0}-{0}-{0}", {"x"}, "x-x-x"},
        FormatCase{"OutOfRangeStays", "{0} and {2}", {"a", "b"}, "a and {2}"},
        FormatCase{"NoArguments", "{0}", {}, "{0}"},
        FormatCase{"EscapedBraces", "{{0}} is {0}", {"a"}, "{0} is a"},
        FormatCase{"LoneOpeningBraces", "{{", {}, "{"},
        FormatCase{"LoneClosingBraces", "}}", {}, "}"},
        FormatCase{"NotANumber", "{x} {}", {"a"}, "{x} {}"},
        FormatCase{"Unclosed", "score {0", {"1"}, "score {0"},
        FormatCase{"Negative", "{-1}", {"a"}, "{-1}"},
        FormatCase{"HugeIndex", "{99999999999999999999999}", {"a"}, "{99999999999999999999999}"},
        FormatCase{"Polish", "Brawo, {0}!", {"Zosia"}, "Brawo, Zosia!"}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments go in with their own types here, not as ready strings. A bool reads "True" with a
// capital, a char stays a letter instead of its code, and a whole float loses its fraction.
TEST(FormatTest, TurnsEveryKindOfArgumentIntoText) {
  EXPECT_EQ(engine::Format("{0} {1} {2} {3} {4} {5}", 0.5f, 15.0f, 0.1, -3, true, 'a'),
            "0.5 15 0.1 -3 True a");
  EXPECT_EQ(engine::Format("{0}|{1}", std::string("ala"), "kot"), "ala|kot");
}

struct NumberCase {
  const char* name;
  float value;
  std::string expected;
};

class FloatToStringTest : public ::testing::TestWithParam<NumberCase> {};

// The float nearest to 0.1 is slightly more than 0.1, yet "0.1" is enough to read the same float
// back, so no further digits may appear.
TEST_P(FloatToStringTest, WritesTheShortestTextThatReadsBack) {
  EXPECT_EQ(engine::ToString(GetParam().value), GetParam().expected);
}

// Dividing by zero yields infinity in IEEE arithmetic, and its text is the full word, not the
// "inf" of the standard library.
INSTANTIATE_TEST_SUITE_P(Cases, FloatToStringTest,
                         ::testing::Values(NumberCase{"Half", 0.5f, "0.5"},
                                           NumberCase{"Whole", 15.0f, "15"},
                                           NumberCase{"Tenth", 0.1f, "0.1"},
                                           NumberCase{"Negative", -2.25f, "-2.25"},
                                           NumberCase{"Zero", 0.0f, "0"},
                                           NumberCase{"Infinity", 1.0f / 0.0f, "Infinity"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
