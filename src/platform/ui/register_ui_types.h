// Makes every component type of the interface known by name, and fonts known to the
// built-in resources (".ttf", ".otf"), so scene files can use them.
#pragma once

namespace engine {

void RegisterUiTypes();

}  // namespace engine
