/*
 * Feeds finger events to a TouchTracker, one list per Update and one Update per frame, and checks
 * the touches it then holds. The tracker gives each source finger a small id and works out one
 * phase for it per frame from the events and from what it remembers. An ended or cancelled touch
 * is listed for one frame and dropped by the next Update. Since state carries over between calls,
 * frames have to be fed in order, including the empty ones.
 */
#include "platform/input/touch_tracker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::InputEvents;
using engine::TouchPhase;
using engine::TouchTracker;
using engine::Vector2;
using Finger = InputEvents::Finger;

namespace {

// "id:phase" for every touch of a frame, e.g. "0:began 1:moved".
std::string Describe(const TouchTracker& t) {
  // Indexed by the numeric value of the phase, so the order here has to match that of TouchPhase.
  static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
  std::string out;
  for (const auto& touch : t.touches()) {
    if (!out.empty()) out += " ";
    out += std::to_string(touch.fingerId) + ":" + names[static_cast<int>(touch.phase)];
  }
  return out;
}

// The -1 asks for no particular id, which leaves the choice to the tracker; the last test passes a
// wanted id instead.
Finger Down(std::int64_t source, Vector2 p = {0, 0}) { return {Finger::Down, source, -1, p}; }
Finger Move(std::int64_t source, Vector2 p) { return {Finger::Move, source, -1, p}; }
Finger Up(std::int64_t source, Vector2 p = {0, 0}) { return {Finger::Up, source, -1, p}; }
Finger Cancel(std::int64_t source) { return {Finger::Cancel, source, -1, {0, 0}}; }

TEST(TouchTrackerTest, PhasesFrameByFrame) {
  struct Case {
    const char* name;
    std::vector<std::vector<Finger>> frames;
    std::vector<std::string> expected;  // one line per frame
  };
  // In the case of the freed id, finger 11 takes over id 0 but is listed after id 1: touches stand
  // in the order they went down, not by id.
  const Case cases[] = {
      {"down, hold, move, up",
       {{Down(7, {10, 10})}, {}, {Move(7, {12, 10})}, {Up(7, {12, 10})}, {}},
       {"0:began", "0:stationary", "0:moved", "0:ended", ""}},
      {"down and up in one frame: began now, ended next",
       {{Down(7), Up(7)}, {}, {}},
       {"0:began", "0:ended", ""}},
      {"cancelled", {{Down(7)}, {Cancel(7)}, {}}, {"0:began", "0:canceled", ""}},
      {"a second finger takes the next id",
       {{Down(7)}, {Down(9)}, {Up(7)}, {}},
       {"0:began", "0:stationary 1:began", "0:ended 1:stationary", "1:stationary"}},
      {"a freed id is given to the next finger",
       {{Down(7), Down(9)}, {Up(7)}, {Down(11)}},
       {"0:began 1:began", "0:ended 1:stationary", "1:stationary 0:began"}},
      {"events for an unknown finger are ignored", {{Move(3, {1, 1}), Up(3)}, {}}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchTracker t;
    // The loop reads both lists with one index, so a case with a line missing has to stop here.
    ASSERT_EQ(c.frames.size(), c.expected.size());
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      t.Update(c.frames[f], 0.02 * static_cast<double>(f));
      EXPECT_EQ(Describe(t), c.expected[f]) << "frame " << f;
    }
  }
}

TEST(TouchTrackerTest, DeltasArePerFrameAndTheStartIsKept) {
  TouchTracker t;
  t.Update({Down(1, {100, 100})}, 0);
  EXPECT_EQ(t.touches()[0].deltaPosition, Vector2(0, 0));
  // Two moves in one frame are added up: from (100, 100) to (110, 96) is (10, -4), where the last
  // move by itself would give (7, -4).
  t.Update({Move(1, {103, 100}), Move(1, {110, 96})}, 0.02);
  EXPECT_EQ(t.touches()[0].phase, TouchPhase::Moved);
  EXPECT_EQ(t.touches()[0].deltaPosition, Vector2(10, -4));
  EXPECT_EQ(t.touches()[0].rawPosition, Vector2(100, 100));
  // The release may bring a last bit of movement, 110 to 111, which is reported together with the
  // end.
  t.Update({Up(1, {111, 96})}, 0.04);
  EXPECT_EQ(t.touches()[0].deltaPosition, Vector2(1, 0));
  EXPECT_EQ(t.touches()[0].position, Vector2(111, 96));
}

TEST(TouchTrackerTest, AWantedIdIsGivenWhenFreeAndTheLowestFreeOneOtherwise) {
  TouchTracker t;
  t.Update({{Finger::Down, 1, 4, {0, 0}}}, 0);
  EXPECT_EQ(t.touches()[0].fingerId, 4);
  // Id 4 is still held by the first finger, so the second gets 0, the lowest one free, and not 5.
  t.Update({{Finger::Down, 2, 4, {0, 0}}}, 0.02);
  EXPECT_EQ(t.touches()[1].fingerId, 0);
  EXPECT_EQ(t.heldCount(), 2);
}

}  // namespace
