// Helpers for the bundle manager's tests: frames that give the loopback server real time,
// a port nobody listens on, and manifests written by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/assets/hash128.h"
#include "support/test_world.h"

namespace bundle_test {

// Runs frames until `done` holds, for the loopback server (TestWorld::RunUntilReal).
bool RunUntilReal(test::TestWorld& world, const std::function<bool()>& done, double seconds = 20);

int ClosedPort();

// A manifest in the layout the bundle builder writes, with chosen values.
std::string ManifestText(std::uint32_t crc, const engine::Hash128& hash);

}  // namespace bundle_test
