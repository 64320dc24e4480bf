// wiring.h -- the one place where start-up wires the modules together: every
// module's install, bottom layer first, then the seams that only the shell
// can fill (a lower layer's hook that needs a higher module's function).
#pragma once

// Init calls it once, after the initialisers; a test that starts the engine
// piecemeal calls it where Init would.
void Wiring_Install();

// The seams the initialisers themselves reach (the platform-service constants
// that the constant table's initialiser appends): Init calls it before them,
// and Wiring_Install again.
void Wiring_InstallInitialiserSeams();
