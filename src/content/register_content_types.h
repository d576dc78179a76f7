// Makes every component type of the content code known by name, so scene files can use
// them.
#pragma once

void RegisterContentTypes();
