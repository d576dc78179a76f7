#include "board/kostka.h"

ENGINE_REGISTER(Kostka, engine::Component) {}

void Kostka::Litera(std::string_view) {}
