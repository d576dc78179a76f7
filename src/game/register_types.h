// Makes every component type of the game, and of the engine parts it uses, known by
// name, so scene files can use them.
#pragma once

void RegisterGameTypes();

// One registration function per part of the game; RegisterGameTypes calls them all.
void RegisterControllerTypes();  // the controller and the stages
void RegisterPlayTypes();        // cubes, fields, board
void RegisterMenuTypes();        // stage menu, swipe, scene effects
void RegisterLanguageTypes();    // languages, word panels, loader
void RegisterTutorialTypes();    // tutorials
void RegisterGateTypes();        // parental gate, in-house advertisement
void RegisterServiceTypes();     // diagnostics, sharing
