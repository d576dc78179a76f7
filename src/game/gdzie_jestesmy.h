// Where the game is: the controller's location, which every part consults before it
// reacts to input. A 32-bit enumeration with fixed values.
#pragma once

#include <cstdint>

enum class GdzieJestesmy : std::int32_t {
  Inicjalizacja = 0,
  MenuKostki = 1,
  KostkaMenuNajazd = 2,
  GraNajazdNaPlansze = 3,
  Gra = 4,
  Sukces = 5,
  KostkaMenuOdjazd = 6,
};
