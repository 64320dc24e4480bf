// module_seams.h -- the seams between modules that no module's own install
// routine serves: the resource finders of the named constants, the score, the view being drawn, the game's name, version
// and pause state, the overlay's pointer space, the options' window colour
// and file version, the editor generation and the window rectangle.
#pragma once

// Start-up calls it once, after the chunk readers and the frame loop.
void ModuleSeams_Install();
