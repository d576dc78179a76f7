// Makes every component type of the game known by name, so scene files can use them.
#pragma once

void RegisterGameTypes();
