// Makes every component type of the renderer known by name, so scene files can use them.
#pragma once

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
