/*
 * Publishes the component's fields and its Grab method by name; Grab takes no picture and just
 * logs a message.
 */
#include "screens/screenshots_kwb.h"

#include "platform/core/log.h"
#include "screens/gui_share.h"
#include "screens/log_kwb.h"

ENGINE_REGISTER(ScreenshotsKWB, engine::Component) {
  ENGINE_FIELD(resolutions);
  ENGINE_FIELD(dir);
  ENGINE_FIELD(guiShare);
  ENGINE_FIELD(logKWB);
  ENGINE_METHOD(Grab);
}

void ScreenshotsKWB::Grab() { engine::Debug::Log("Ta funkcja dziala tylko w Edytorze"); }
