/*
 * Pins each listed answer through the override, checks that the query repeats it, then clears the
 * override and expects the system's own answer again.
 */
#include "platform/net/reachability.h"

#include <gtest/gtest.h>

namespace {

using engine::NetworkReachability;
using engine::Reachability;

TEST(ReachabilityTest, ASetAnswerHoldsUntilItIsCleared) {
  for (NetworkReachability pinned :
       {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
        NetworkReachability::ReachableViaLocalAreaNetwork}) {
    SCOPED_TRACE(static_cast<int>(pinned));
    Reachability::SetOverride(pinned);
    EXPECT_EQ(Reachability::InternetReachability(), pinned);
  }
  // The override is static state, so this also keeps the last pinned value out of later tests.
  Reachability::SetOverride(std::nullopt);
  EXPECT_EQ(Reachability::InternetReachability(), Reachability::QuerySystem());
}

}  // namespace
