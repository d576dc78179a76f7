#include "screens/log_controller.h"

ENGINE_REGISTER(LogController, engine::Component) {}

LogController* LogController::instance() { return nullptr; }
void LogController::UploadLog() {}
