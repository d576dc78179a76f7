// Makes every component type of the screens and services known by name.
#pragma once

void RegisterScreenTypes();
