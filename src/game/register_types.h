// Makes every component type of the game, and of the engine parts it uses, known by
// name, so scene files can use them.
#pragma once

void RegisterGameTypes();
