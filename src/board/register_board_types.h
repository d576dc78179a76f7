// Makes the board's component types known by name, so scene files can use them.
#pragma once

void RegisterBoardTypes();
