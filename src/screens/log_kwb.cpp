#include "screens/log_kwb.h"

ENGINE_REGISTER(LogKWB, engine::Component) {}

void LogKWB::AktywujLog() {}
