/*
 * Tests how the advert controller turns the result of an advert into a callback, a log line and a
 * flag, and what the analytics senders attach to their events. A request goes from the controller
 * to the advert client, and the result comes back through the network component, which listens to
 * the client, to OnAdsDidFinish. Here all of that happens inside the request, so the tests can
 * check straight after the call. The fixture records callbacks by name in one list, which shows
 * their order as well as their number.
 */
#include "screens/ads_controller.h"

#include <gtest/gtest.h>

#include "game/prefs.h"
#include "screens/ads_network.h"
#include "screens/analytics_controller.h"
#include "support/test_world.h"

using engine::Node;
using engine::ShowResult;

namespace {

// Controller and network share one node. The game id is set before the frame that runs Start,
// because the client is initialised with it there.
struct AdsTest : ::testing::Test {
  test::TestWorld world;
  AdsController* ads = nullptr;
  AdsNetwork* network = nullptr;
  std::vector<std::string> calls;

  void SetUp() override {
    world.NewScene();
    Node* n = Node::Create("Ads");
    network = n->AddComponent<AdsNetwork>();
    network->gameID = "1234567";
    ads = n->AddComponent<AdsController>();
    ads->adsNetwork = network;
    world.RunFrames(1);  // Start
  }
  // Makes a callback that notes its name and, with "+open", that the rewarded flag was set. The
  // flag is read when the callback runs, not when it is made.
  AdsController::Callback Record(std::string what) {
    return [this, what] { calls.push_back(what + (ads->isRewardedVideoShowing ? "+open" : "")); };
  }
};

TEST_F(AdsTest, ARewardedVideoFinishesBeforeTheRequestReturns) {
  ads->ShowRewardedVideoAd("Rewarded_Android", Record("finished"), Record("skipped"),
                           Record("failed"));
  // During the callback the flag is still set, and once the request has returned it is cleared.
  EXPECT_EQ(calls, (std::vector<std::string>{"finished+open"}));
  EXPECT_FALSE(ads->isRewardedVideoShowing);
  EXPECT_TRUE(world.HasLog("AdsController.ShowRewardedVideoAd: Rewarded_Android"));
  EXPECT_TRUE(world.HasLog("Rewarded_Android: ad successfully shown and finished."));
}

TEST_F(AdsTest, EachResultRunsOnlyItsOwnCallback) {
  struct Case {
    const char* name;
    ShowResult result;
    std::vector<std::string> expected;
    const char* log;
    engine::LogType level;
  };
  const Case cases[] = {
      {"finished",
       ShowResult::Finished,
       {"finished"},
       "p: ad successfully shown and finished.",
       engine::LogType::Log},
      {"skipped", ShowResult::Skipped, {"skipped"}, "p: ad skipped", engine::LogType::Log},
      {"failed",
       ShowResult::Failed,
       {"failed"},
       "p: The ad did not finish due to an error. Failed",
       engine::LogType::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    calls.clear();
    world.ClearLogs();
    // All three are set anew for each case, so a wrong or a second call would show up in the list.
    ads->onFinishedAds = Record("finished");
    ads->onSkippedAds = Record("skipped");
    ads->onFailedAds = Record("failed");
    // Called directly, without a request before it, so the flag is not set and the names carry no
    // "+open".
    ads->OnAdsDidFinish("p", c.result, network->node());
    EXPECT_EQ(calls, c.expected);
    // Exactly one line per result; the index below relies on it.
    ASSERT_EQ(world.logs().size(), 1u);
    EXPECT_EQ(world.logs()[0].message, c.log);
    EXPECT_EQ(world.logs()[0].type, c.level);
  }
}

TEST_F(AdsTest, AMissingCallbackIsSkippedAndAnUnknownResultRunsNothing) {
  // The advert finishes and that callback is null, so nothing may run; the skipped one must not
  // stand in for it.
  ads->ShowRewardedVideoAd("p", nullptr, Record("skipped"), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(ads->isRewardedVideoShowing);
  ads->onFinishedAds = Record("finished");
  world.ClearLogs();
  // A value that none of the three results has: it must leave both the callbacks and the log
  // alone.
  ads->OnAdsDidFinish("p", static_cast<ShowResult>(7), nullptr);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(world.logs().empty());
}

TEST_F(AdsTest, AnInterstitialCompletesWithoutOpeningTheRewardedFlag) {
  ads->ShowInterstitialAd("inter", Record("finished"), nullptr, nullptr);
  // The plain name, without "+open", shows that the flag was not set while the callback ran.
  EXPECT_EQ(calls, (std::vector<std::string>{"finished"}));
  // The method's name is spelled this way in the logged text, so the test has to match it letter
  // for letter.
  EXPECT_TRUE(world.HasLog("AdsController.ShowInsterstatialAd: inter"));
}

TEST_F(AdsTest, ACallbackMayStartTheNextRequest) {
  int rounds = 0;
  // A std::function and not auto, because the lambda has to refer to itself by name.
  std::function<void()> again = [&] {
    if (++rounds < 3) ads->ShowRewardedVideoAd("p", again, again, again);
  };
  ads->ShowRewardedVideoAd("p", again, again, again);
  // Each request finishes before it returns, so the second and third run nested inside the
  // callback of the one before. The count goes 1, 2, 3 and the third call asks for no more.
  EXPECT_EQ(rounds, 3);
  EXPECT_FALSE(ads->isRewardedVideoShowing);
}

TEST_F(AdsTest, TheNetworkStartsTheClientAndRelaysItsNotifications) {
  EXPECT_TRUE(engine::AdsClient::IsInitialized());
  EXPECT_EQ(engine::AdsClient::GameId(), "1234567");
  EXPECT_TRUE(engine::AdsClient::TestMode());
  // Fatal on failure, since the listener is used through this pointer below.
  ASSERT_EQ(engine::AdsClient::Listener(), network);

  ads->onSkippedAds = Record("skipped");
  engine::AdsClient::Listener()->OnAdsStarted("video");
  engine::AdsClient::Listener()->OnAdsError("no fill");
  // Travels from the network to the controller, whose skipped callback was set above.
  engine::AdsClient::Listener()->OnAdsFinished("video", ShowResult::Skipped);
  EXPECT_TRUE(world.HasLog("video: reklama sie pokazala"));
  EXPECT_TRUE(world.HasLog("no fill"));
  EXPECT_EQ(calls, (std::vector<std::string>{"skipped"}));

  // Takes the controller along with the network, as both sit on this node, so neither pointer may
  // be used afterwards. The client must have let go of its listener by then.
  world.engine().DestroyImmediate(network->node());
  EXPECT_TRUE(world.HasLog("DestroyAdController"));
  EXPECT_EQ(engine::AdsClient::Listener(), nullptr);
}

TEST_F(AdsTest, HideBannerReachesTheClient) {
  ads->ShowBanner();
  EXPECT_FALSE(engine::AdsClient::BannerHidden());
  ads->HideBanner();
  EXPECT_TRUE(engine::AdsClient::BannerHidden());
}

TEST(AnalyticsControllerTest, SendersCarryTheStoredScoresAndTheSignedInState) {
  test::TestWorld world;
  world.NewScene();
  Prefs::SetInt("highscore", 420);
  Prefs::SetInt(Prefs::GamesPlayed, 7);
  AnalyticsController* a = Node::Create("Analytics")->AddComponent<AnalyticsController>();
  // No frame has run yet, so the instance has to be set as soon as the component is added.
  EXPECT_EQ(AnalyticsController::instance(), a);
  struct Case {
    // Pointers to member functions let one loop check the three senders against the same stored
    // values.
    void (AnalyticsController::*send)();
    const char* event;
  };
  for (const Case& c : {Case{&AnalyticsController::SendLevelCompletedEvent, "LevelCompleted"},
                        Case{&AnalyticsController::SendGameOverEvent, "Game Over"},
                        Case{&AnalyticsController::SendShareEvent, "Shared"}}) {
    SCOPED_TRACE(c.event);
    (a->*c.send)();
    const engine::AnalyticsEvent* e = world.LastEvent(c.event);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->parameters.size(), 3u);
    EXPECT_EQ(e->parameters[0].first, "High Score");
    // The order of the parameters is part of the check: high score, games played, signed in.
    // std::get throws if a value was stored with another type.
    EXPECT_EQ(std::get<int>(e->parameters[0].second), 420);
    EXPECT_EQ(std::get<int>(e->parameters[1].second), 7);
    EXPECT_EQ(std::get<bool>(e->parameters[2].second), false);
  }
}

}  // namespace
