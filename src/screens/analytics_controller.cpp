/*
 * Sends three named analytics events, each with the same set of values. The public senders differ
 * only in the name they hand to SendWithScores. That method reads the scores and the sign-in state
 * at the moment of the call.
 */
#include "screens/analytics_controller.h"

#include "game/prefs.h"
#include "platform/core/singleton.h"
#include "platform/services/ads_client.h"
#include "platform/services/analytics.h"

ENGINE_REGISTER(AnalyticsController, engine::Component) {
  ENGINE_METHOD(SendLevelCompletedEvent);
  ENGINE_METHOD(SendGameOverEvent);
  ENGINE_METHOD(SendShareEvent);
}

AnalyticsController* AnalyticsController::instance() {
  static engine::SingletonRef<AnalyticsController> ref;
  return ref.Get();
}

void AnalyticsController::SendWithScores(const char* event) {
  // "highscore" is read in small letters, as it is stored by earlier versions.
  engine::Analytics::CustomEvent(event, {{"High Score", Prefs::GetInt("highscore")},
                                         {"Games Played", Prefs::GetInt(Prefs::GamesPlayed)},
                                         {"Is Logged In", engine::GameServices::IsSignedIn()}});
}

// The names go out exactly as written, so "Game Over" keeps its space and "LevelCompleted" has
// none.
void AnalyticsController::SendLevelCompletedEvent() { SendWithScores("LevelCompleted"); }
void AnalyticsController::SendGameOverEvent() { SendWithScores("Game Over"); }
void AnalyticsController::SendShareEvent() { SendWithScores("Shared"); }
